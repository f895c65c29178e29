// Writing numbers, in the general form and under a compiled model.
#include "kvx/number_format.h"

#include "kvx/decimal_digits.h"

#include <algorithm>
#include <cstdlib>

namespace qorbel {
namespace {

using Notation = NumberFormat::Notation;
using Sign = NumberFormat::Sign;

/// The text of one number, on its way into a field.
struct Draft {
    // The first `length` characters of `text` are in use; the rest is uninitialised and no null
    // closes them. Setting `length` to 0 is enough to start over, as draftGeneral does.
    int length = 0;
    char text[DecimalDigits::kCapacity];

    // Neither put checks the room left in `text`, so whoever drafts must bound the length
    // beforehand.
    void put(char c) { text[length++] = c; }
    void put(std::string_view piece) { length += static_cast<int>(piece.copy(text + length, piece.size())); }
    // Copies positions `from` up to, but not including, `to`, counted from the first significant
    // digit. Callers pass negative positions for zeros before the digits and positions from
    // `count` on for zeros behind them, and rely on at() to give '0' for both.
    void putDigits(const DecimalDigits& value, int from, int to) {
        char* out = text + length;
        for (int position = from; position < to; ++position)
            *out++ = value.at(position);
        length = static_cast<int>(out - text);
    }
    std::string_view view() const { return {text, static_cast<std::size_t>(length)}; }
};

// Stays one below the size of Draft::text, so that a draft measured against this width remains
// inside the array. However wide the field is, a longer number is shortened to this.
int widthOf(std::size_t fieldSize) {
    return static_cast<int>(std::min<std::size_t>(fieldSize, DecimalDigits::kCapacity - 1));
}

int widthOf(std::span<const char> field) {
    return widthOf(field.size());
}

// The text must not be longer than the field, or the unsigned subtraction wraps. fill_n returns
// the place after the last blank, which is where the text begins.
void alignRight(std::string_view text, std::span<char> field) {
    std::copy(text.begin(), text.end(), std::fill_n(field.begin(), field.size() - text.size(), ' '));
}

// The text of a failed draft is ignored, as it may be half written. A draft that succeeded but is
// empty, as a B model gives for zero, leaves the field blank.
void fillField(bool drafted, const Draft& draft, std::span<char> field) {
    if (drafted && draft.view().size() <= field.size())
        alignRight(draft.view(), field);
    else
        std::fill(field.begin(), field.end(), '#');
}

// The long word is used only when it fits together with the sign: in 8 columns plus infinity is
// "Infinity", but minus infinity would need 9 and becomes "-Inf".
bool draftNonFinite(const DecimalDigits& value, int width, Draft& draft) {
    constexpr std::string_view kInfinity = "Infinity";
    draft.put(value.negative() ? "-" : "");
    if (value.kind == NumberKind::NaN)
        draft.put("NaN");
    else
        draft.put(draft.length + std::ssize(kInfinity) <= width ? kInfinity : "Inf");
    return draft.length <= width;
}

/// A sign and at least two digits.
void draftExponent(char letter, int exponent, Draft& draft) {
    const DecimalDigits magnitude = decimalOf(kvxNumFromInt(std::abs(exponent)));
    draft.put(letter);
    draft.put(exponent < 0 ? '-' : '+');
    // A negative start pads with a zero: 5 has its point at 1, so positions -1 and 0 give "05".
    // For 123 the start is 0 and the three digits come out as they are.
    draft.putDigits(magnitude, std::min(magnitude.point - 2, 0), magnitude.point);
}

// The general form

int wholeWidth(const DecimalDigits& value) {
    // A value below 1 still takes a column for the zero before its point, so -0.05 counts as 2.
    return int{value.negative()} + std::max(value.point, 1);
}

/// Writes the value with its point after `point` digits.
void draftPositional(const DecimalDigits& value, int point, Draft& draft) {
    if (value.negative())
        draft.put('-');
    // With `point` at 0 or below, the range is the single position before `point`, which yields
    // the zero in front. 0.05 has the digit 5 and its point at -1: position -2 gives "0", then
    // positions -1 and 0 give "05" behind the point.
    draft.putDigits(value, std::min(point - 1, 0), point);
    if (value.count > point) {
        draft.put('.');
        draft.putDigits(value, point, value.count);
    }
}

bool draftGeneralScientific(const DecimalDigits& value, int width, Draft& draft) {
    // Rounding up can lengthen the exponent, but then leaves a single digit.
    Draft exponent;
    draftExponent('E', value.point - 1, exponent);
    DecimalDigits rounded = value;
    // One column is set aside for the point, and one digit stays however narrow the field is, so
    // the length test at the end must refuse what is too wide. For 12345678901 in 10 columns,
    // "E+10" takes 4 and the point 1, which leaves 5 digits: 1.2346E+10.
    roundDecimal(rounded, std::max(width - int{value.negative()} - exponent.length - 1, 1));
    draftPositional(rounded, 1, draft);
    draftExponent('E', rounded.point - 1, draft);
    return draft.length <= width;
}

bool draftGeneral(const DecimalDigits& value, int width, Draft& draft) {
    if (!value.finite())
        return draftNonFinite(value, width, draft);
    // Negative when the whole part alone is too wide. A fraction costs one column more than its
    // digits, so a room of 1 holds no fraction digit.
    const int room = width - wholeWidth(value);
    const int fractionRoom = std::max(room - 1, 0);
    if (room >= 0 && value.count - value.point <= fractionRoom) {
        draftPositional(value, value.point, draft);
        return true;
    }
    DecimalDigits rounded = value;
    roundDecimal(rounded, value.point + fractionRoom);
    // Measured again because rounding can add a whole digit: 9999.6 in 4 columns becomes 10000.
    const bool fits = wholeWidth(rounded) <= width;
    // When rounding leaves no digit, scientific notation is tried first and the bare zero is the
    // fallback: 0.0001 is written 1E-04 in 5 columns, but 0 in 4.
    if ((!fits || rounded.count == 0) && draftGeneralScientific(value, width, draft))
        return true;
    // A refused scientific attempt has left its text in the draft.
    draft.length = 0;
    if (fits)
        draftPositional(rounded, rounded.point, draft);
    return fits;
}

void writeGeneral(const DecimalDigits& value, std::span<char> field) {
    Draft draft;
    fillField(draftGeneral(value, widthOf(field), draft), draft, field);
}

/// The general form of a value that is spelt that way already, but for zeros at the end of its fraction, as nearly
/// every fetched value is. Empty for any other.
std::string_view asGeneralForm(std::string_view value) {
    const auto skipDigits = [value](std::size_t at) {
        while (at < value.size() && isDigit(value[at]))
            ++at;
        return at;
    };
    const std::size_t first = value.starts_with('-') ? 1 : 0;
    const std::size_t point = skipDigits(first);
    // Turns away ".5" and "007". The test for a missing digit comes first, so value[first] is read
    // only when it exists.
    if (point == first || (value[first] == '0' && point > first + 1))
        return {};
    if (point < value.size()) {
        if (value[point] != '.' || skipDigits(point + 1) < value.size())
            return {};
        // "12.500" ends at the 5 and gives "12.5"; in "12.00" the last character that is no zero
        // is the point, which goes too. Whole numbers skip this block and keep their zeros.
        const std::size_t last = value.find_last_not_of('0');
        value = value.substr(0, last == point ? point : last + 1);
    }
    return value == "-0" ? std::string_view() : value;
}

std::string_view writePlain(const DecimalDigits& value, std::span<char> buffer) {
    // A tiny value would lose digits behind its leading zeros.
    const int width = widthOf(buffer);
    // The sum is the full positional length: 0.000123456 needs 1 + 1 + 6 + 3 = 11 columns, so a
    // buffer of 10 sends it to scientific notation.
    const bool tiny = value.point < 0 && wholeWidth(value) + 1 + value.count - value.point > width;
    Draft draft;
    const bool drafted = (tiny ? draftGeneralScientific : draftGeneral)(value, width, draft);
    // A span of exactly the draft's length leaves no blanks to write; a failed draft fills the
    // whole buffer with '#'.
    const std::span<char> text = drafted ? buffer.first(draft.view().size()) : buffer;
    fillField(drafted, draft, text);
    return {text.data(), text.size()};
}

// Format models

void draftOpeningSign(bool negative, Sign sign, Draft& draft) {
    // Where a positive number puts nothing, its blank comes from the padding of the field.
    // LeadingMinus is left to draftLeadingMinus, which needs the finished text.
    if (sign == Sign::Leading)
        draft.put(negative ? '-' : '+');
    else if (negative && sign == Sign::Default)
        draft.put('-');
    else if (negative && sign == Sign::Brackets)
        draft.put('<');
}

void draftClosingSign(bool negative, const NumberFormat& format, Draft& draft) {
    if (format.sign == Sign::Trailing) {
        draft.put(negative ? '-' : '+');
    } else if (format.sign == Sign::TrailingMinus || format.sign == Sign::Brackets) {
        // The blank keeps the column that '-' or '>' would take, so that digits of either sign
        // line up; fill mode gives it up.
        if (negative)
            draft.put(format.sign == Sign::Brackets ? '>' : '-');
        else if (!format.fillMode)
            draft.put(' ');
    }
}

/// Lays the digits over the picture, with the point after `point` of them. Leading places that
/// would stay blank are left out, and in fill mode trailing zeros too.
void draftPicture(const DecimalDigits& value, int point, const NumberFormat& format, Draft& draft) {
    int fraction = format.fractionDigits;
    if (format.fillMode)
        fraction = std::max<int>(value.count - point, format.forcedFractionDigits);
    int whole = std::max<int>(point, format.forcedWholeDigits);
    // At least one digit has to show: zero under "999" becomes "0". A model without whole places
    // shows its first fraction place instead.
    if (whole == 0 && fraction == 0)
        (format.wholeDigits > 0 ? whole : fraction) = 1;

    char* out = draft.text + draft.length;
    // Starts below 0 when the model has more whole places than the value has digits there, so that
    // the first fraction place falls exactly on `point`.
    int position = point - format.wholeDigits;
    for (const char place : std::string_view(format.picture, format.pictureLength)) {
        if (place == '9') {
            // 1234.5 under 99,999.9 starts at 4 - 5 = -1: the first place is dropped, and the
            // comma is kept because the position is then past 0. With 123 the position at the
            // comma is only 0, so the comma is dropped too.
            if (position >= point - whole && position < point + fraction)
                *out++ = value.at(position);
            ++position;
        } else if (place == '.' || position > point - whole) {
            *out++ = place;
        }
    }
    draft.length = static_cast<int>(out - draft.text);
}

bool draftHex(DecimalDigits& value, const NumberFormat& format, Draft& draft) {
    if (value.negative() || value.point > DecimalDigits::kCapacity)
        return false;
    const char* symbols = format.notation == Notation::UpperHex ? "0123456789ABCDEF" : "0123456789abcdef";
    int nibbles[kMaxNumberModelLength] = {}; // least significant first
    for (int position = 0; position < value.point; ++position) {
        // Multiplies the number so far by 10 and adds a digit, carrying in base 16. For 255, "25"
        // has left the nibbles 9 and 1: 5 + 90 = 95 leaves 15 and carries 5, then 5 + 10 = 15,
        // which makes FF.
        int carry = value.at(position) - '0';
        for (int& nibble : std::span(nibbles, format.wholeDigits)) {
            carry += nibble * 10;
            nibble = carry % 16;
            carry /= 16;
        }
        if (carry != 0)
            return false;
    }
    // The draft's length tells whether a digit is out yet, so nothing may be drafted before this
    // loop. Place 0 is always written, which gives zero its "0".
    for (int place = format.wholeDigits - 1; place >= 0; --place)
        if (draft.length > 0 || nibbles[place] != 0 || place == 0 || place < format.forcedWholeDigits)
            draft.put(symbols[nibbles[place]]);
    return true;
}

/// Moves a leading MI's sign into the first column.
void draftLeadingMinus(const NumberFormat& format, Draft& draft) {
    const int length = format.fillMode ? draft.length + 1 : std::max<int>(format.width, draft.length + 1);
    // Copied from the back because the two ranges overlap. Under MI999, whose width is 4, -5
    // becomes "-  5"; in fill mode it is "-5".
    std::copy_backward(draft.text, draft.text + draft.length, draft.text + length);
    std::fill_n(draft.text, length - draft.length, ' ');
    draft.text[0] = '-';
    draft.length = length;
}

bool draftModel(DecimalDigits& value, const NumberFormat& format, Draft& draft) {
    if (!value.finite())
        return draftNonFinite(value, format.width, draft);
    const bool scientific = format.notation == Notation::Scientific;
    if (value.count > 0)
        value.point += format.shift;
    // Rounding comes before the tests for zero and for overflow, as it can cause both: 0.001 under
    // B9.99 turns blank, and 99.95 under 99.9 becomes 100.0, one whole digit too many.
    roundDecimal(value, (scientific ? 1 : value.point) + format.fractionDigits);
    if (value.count == 0 && format.blankZero)
        return true;
    if (!scientific && format.notation != Notation::Fixed)
        return draftHex(value, format, draft);
    if (!scientific && value.point > format.wholeDigits)
        return false;

    draftOpeningSign(value.negative(), format.sign, draft);
    if (format.currency)
        draft.put('$');
    draftPicture(value, scientific ? 1 : value.point, format, draft);
    // Read after rounding, so 9.99 under 9.9EEEE gives 1.0e+01. Zero has no leading digit to take
    // an exponent from and gets e+00.
    if (scientific)
        draftExponent('e', value.count == 0 ? 0 : value.point - 1, draft);
    draftClosingSign(value.negative(), format, draft);
    if (value.negative() && format.sign == Sign::LeadingMinus)
        draftLeadingMinus(format, draft);
    return true;
}

void writeModel(DecimalDigits& value, const NumberFormat& format, std::span<char> field) {
    Draft draft;
    fillField(draftModel(value, format, draft), draft, field);
}

// The inner call reaches the overload above because `decimal` is not const; a const one would
// select this template again.
template <class Value>
void writeModel(const Value& value, const NumberFormat& format, std::span<char> field) {
    DecimalDigits decimal = decimalOf(value);
    writeModel(decimal, format, field);
}

} // namespace

void kvxNumToText(const Number& value, std::span<char> field) {
    writeGeneral(decimalOf(value), field);
}

void kvxFloatToText(float value, std::span<char> field) {
    writeGeneral(decimalOf(value), field);
}

void kvxDoubleToText(double value, std::span<char> field) {
    writeGeneral(decimalOf(value), field);
}

std::string_view kvxNumGeneralText(std::string_view value, std::size_t width) {
    const std::string_view text = asGeneralForm(value);
    return std::ssize(text) <= widthOf(width) ? text : std::string_view();
}

bool kvxNumToText(std::string_view value, std::span<char> field) {
    // The quick path copies characters without scanning digits. Spellings such as "1e5" or "NaN",
    // and values that need rounding to fit, go on to the full conversion.
    if (const std::string_view text = kvxNumGeneralText(value, field.size()); !text.empty()) {
        alignRight(text, field);
        return true;
    }
    DecimalDigits decimal;
    if (!scanDecimal(value, decimal))
        return false;
    writeGeneral(decimal, field);
    return true;
}

std::string_view kvxNumToTextPlain(const Number& value, std::span<char> buffer) {
    return writePlain(decimalOf(value), buffer);
}

std::string_view kvxFloatToTextPlain(float value, std::span<char> buffer) {
    return writePlain(decimalOf(value), buffer);
}

std::string_view kvxDoubleToTextPlain(double value, std::span<char> buffer) {
    return writePlain(decimalOf(value), buffer);
}

void kvxNumToTextFormat(const Number& value, const NumberFormat& format, std::span<char> field) {
    writeModel(value, format, field);
}

void kvxFloatToTextFormat(float value, const NumberFormat& format, std::span<char> field) {
    writeModel(value, format, field);
}

void kvxDoubleToTextFormat(double value, const NumberFormat& format, std::span<char> field) {
    writeModel(value, format, field);
}

bool kvxNumToTextFormat(std::string_view value, const NumberFormat& format, std::span<char> field) {
    DecimalDigits decimal;
    // Scanned before anything is written, which is what keeps the field untouched on failure.
    if (!scanDecimal(value, decimal))
        return false;
    writeModel(decimal, format, field);
    return true;
}

} // namespace qorbel
