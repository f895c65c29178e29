// Compiling number format models, and reading a text under one.
#include "kvx/decimal_digits.h"
#include "kvx/number_format.h"

#include <algorithm>

namespace qorbel {
namespace {

using Notation = NumberFormat::Notation;
using Sign = NumberFormat::Sign;

// Counts two exponent digits, so a third can overflow the model's own width: 9EEEE is 6 columns
// wide, and -1e+100 needs 7 and is written as '#'.
constexpr int kExponentWidth = 4; // e+00

bool isHex(const NumberFormat& format) {
    return format.notation == Notation::UpperHex || format.notation == Notation::LowerHex;
}

// The view points into `format`, which must outlive it.
std::string_view pictureOf(const NumberFormat& format) {
    return {format.picture, format.pictureLength};
}

/// Steps over '$' or 'B', each of which may stand once, anywhere among the digits or before them.
bool takeFlag(std::string_view& model, NumberFormat& format) {
    // A flag that is already set is not taken again, so a second '$' stays in the model and
    // kvxNumFormatParse refuses the leftover.
    if (!format.currency && takeLetters(model, "$"))
        return format.currency = true;
    if (!format.blankZero && takeLetters(model, "B"))
        return format.blankZero = true;
    return false;
}

void takePrefix(std::string_view& model, NumberFormat& format) {
    // The prefixes may come in any order. S and MI share one field, so the first of them shuts out
    // the other, and each round either takes letters or returns, which ends the loop.
    for (;;) {
        if (!format.fillMode && takeLetters(model, "FM"))
            format.fillMode = true;
        else if (format.sign == Sign::Default && takeLetters(model, "S"))
            format.sign = Sign::Leading;
        else if (format.sign == Sign::Default && takeLetters(model, "MI"))
            format.sign = Sign::LeadingMinus;
        else if (!takeFlag(model, format))
            return;
    }
}

/// Steps over a run of digit places and group separators. Returns the number of places, and tells
/// `onZero` the index of each that is a 0.
template <class OnZero>
std::uint8_t takePlaces(std::string_view& model, NumberFormat& format, OnZero onZero) {
    std::uint8_t places = 0;
    for (;;) {
        char place = '9';
        // Reported before `places` is raised, so the index counts from 0. The picture stores this
        // place as '9' too; that it was a 0 survives only in the forced digit counts.
        if (takeLetters(model, "0"))
            onZero(places);
        else if (takeLetters(model, ",") || takeLetters(model, "G"))
            place = ',';
        else if (takeFlag(model, format))
            continue;
        else if (!takeLetters(model, "9"))
            return places;
        // Needs no bounds check: each character stored here has used up at least one of the
        // model's, and kvxNumFormatParse admits no more than the picture can hold.
        format.picture[format.pictureLength++] = place;
        if (place == '9')
            ++places;
    }
}

void takePicture(std::string_view& model, NumberFormat& format) {
    int firstZero = kMaxNumberModelLength;
    // Reads `wholeDigits` when called: it is still 0 during the first run and holds that run's
    // count after V, so indexes on both sides of V count from the first place.
    const auto noteZero = [&](int index) { firstZero = std::min(firstZero, format.wholeDigits + index); };
    format.wholeDigits = takePlaces(model, format, noteZero);
    if (takeLetters(model, "V")) {
        format.shift = takePlaces(model, format, noteZero);
        // The places after V count as whole ones, because draftModel moves the value's point right
        // by `shift` before laying out the digits.
        format.wholeDigits += format.shift;
    } else if (takeLetters(model, ".") || takeLetters(model, "D")) {
        format.picture[format.pictureLength++] = '.';
        // Indexes only rise, so the last 0 decides: .9909 forces three fraction digits.
        format.fractionDigits = takePlaces(
            model, format, [&](int index) { format.forcedFractionDigits = static_cast<std::uint8_t>(index + 1); });
    }
    // 9,990 has its first 0 at index 3 of 4 places, which forces one digit. Without a 0,
    // `firstZero` is still the maximum and the result is 0.
    format.forcedWholeDigits = static_cast<std::uint8_t>(std::max(format.wholeDigits - firstZero, 0));
}

/// Steps over the X's of a hexadecimal model, which only zeros may precede.
bool takeHexPlaces(std::string_view& model, NumberFormat& format) {
    // Must be worked out before the X's are added. A separator or a point lengthens the picture
    // without adding a forced place, so either one makes this false.
    const bool onlyZeros = format.forcedWholeDigits == format.pictureLength && format.shift == 0;
    format.notation = model.front() == 'X' ? Notation::UpperHex : Notation::LowerHex;
    while (takeLetters(model, "X"))
        format.picture[format.pictureLength++] = '9';
    format.wholeDigits = format.pictureLength;
    // One leading 0 forces all the places: under 0XXX the value 10 is written 000A.
    if (format.forcedWholeDigits > 0)
        format.forcedWholeDigits = format.wholeDigits;
    // A sign or '$' is refused because draftHex writes neither.
    return onlyZeros && format.sign == Sign::Default && !format.currency;
}

bool takeSuffix(std::string_view& model, NumberFormat& format) {
    if (model.starts_with('X') || model.starts_with('x'))
        return takeHexPlaces(model, format);
    if (takeLetters(model, "EEEE")) {
        format.notation = Notation::Scientific;
        // draftPicture gets a single whole digit in this notation, which leaves nothing for
        // separators to group or for V to shift.
        if (format.wholeDigits == 0 || format.shift > 0 || pictureOf(format).find(',') != model.npos)
            return false;
    }
    // A prefix has already set the sign; a second sign letter stays in the model and makes the
    // parse fail.
    if (format.sign != Sign::Default)
        return true;
    if (takeLetters(model, "S"))
        format.sign = Sign::Trailing;
    else if (takeLetters(model, "MI"))
        format.sign = Sign::TrailingMinus;
    else if (takeLetters(model, "PR"))
        format.sign = Sign::Brackets;
    return true;
}

/// A text read under a model, respelled so that the plain readers take it.
struct PlainText {
    char text[2 * kMaxNumberModelLength];
    std::size_t length = 0;

    // Drops what does not fit instead of overrunning, so a full buffer may mean a shortened text;
    // respellDecimal refuses it for that reason.
    void append(std::string_view piece) { length += piece.copy(text + length, sizeof text - length); }
};

/// Takes the model's kind of sign off the text; true for a negative one.
bool takeModelSign(std::string_view& text, Sign sign) {
    const auto takeLast = [&text](char c) {
        const bool found = text.ends_with(c);
        text.remove_suffix(found ? 1 : 0);
        return found;
    };
    // Both brackets must be there. With only one, the text keeps it, and copyMatchingDigits later
    // fails on it.
    if (sign == Sign::Brackets)
        return text.starts_with('<') && takeLast('>') && takeLetters(text, "<");
    const bool trailing = sign == Sign::Trailing || sign == Sign::TrailingMinus;
    // A '+' is accepted under these signs even if the model would not write one. Just one sign is
    // taken, so in "+-5" the '-' remains and matches no place.
    if (trailing ? takeLast('+') : takeLetters(text, "+"))
        return false;
    return trailing ? takeLast('-') : takeLetters(text, "-");
}

/// Copies the digits of `text` when, laid over `places` from the point outward, it has no more of
/// them than there are places and has group separators only where the picture has them.
bool copyMatchingDigits(std::string_view text, std::string_view places, bool whole, PlainText& plain) {
    // Whole digits are matched from the right and fractions from the left, so that both start at
    // the point and missing outer digits do no harm.
    const auto outward = [whole](std::string_view row, std::size_t i) { return row[whole ? row.size() - 1 - i : i]; };
    std::size_t place = 0;
    for (std::size_t i = 0; i < text.size(); ++i, ++place) {
        const char c = outward(text, i);
        // Skips a separator that the text leaves out: "1234" matches 99,999, while "12,34" fails
        // because its comma meets a digit place.
        while (c != ',' && place < places.size() && outward(places, place) == ',')
            ++place;
        if (place == places.size() || outward(places, place) != (isDigit(c) ? '9' : c))
            return false;
    }
    // Runs only after the whole part has matched, and leaves out the separators, which the plain
    // readers are not given.
    for (const char& c : text)
        if (c != ',')
            plain.append({&c, 1});
    return true;
}

bool respellHex(std::string_view text, const NumberFormat& format, PlainText& plain) {
    constexpr std::string_view kHexDigits = "0123456789ABCDEFabcdef";
    Number value;
    for (const char c : text) {
        const std::size_t index = kHexDigits.find(c);
        if (index == kHexDigits.npos)
            return false;
        // The lowercase letters sit at 16 to 21, so taking off 6 brings them to 10 to 15, like the
        // capitals.
        const auto digit = static_cast<std::int64_t>(index < 16 ? index : index - 6);
        // Each step shifts the number by one hexadecimal digit: "FF" gives 15, then 15 x 16 + 15 =
        // 255.
        value = value * kvxNumFromInt(16) + kvxNumFromInt(digit);
    }
    plain.length = kvxNumToTextPlain(value, plain.text).size();
    return !text.empty() && text.size() <= format.wholeDigits;
}

bool respellDecimal(std::string_view text, const NumberFormat& format, PlainText& plain) {
    plain.append(takeModelSign(text, format.sign) ? "-" : "");
    // Blanks may stand between the sign and the number, as in "-  5" written under MI999.
    text = trimBlanks(text);
    if (format.currency)
        takeLetters(text, "$");
    std::string_view exponent;
    if (format.notation == Notation::Scientific)
        exponent = text.substr(std::min(text.find_first_of("eE"), text.size()));
    // The exponent has to go before the digits are matched, as the picture has no places for it.
    // It is put back unchanged afterwards.
    text.remove_suffix(exponent.size());

    const std::string_view picture = pictureOf(format);
    const std::size_t picturePoint = std::min(picture.find('.'), picture.size());
    const std::size_t point = std::min(text.find('.'), text.size());
    std::string_view whole = text.substr(0, point);
    // Lets "0.5" be read under .99, which has no place for the zero. A lone "0" or "0." keeps it
    // and is refused.
    if (whole == "0" && format.wholeDigits == 0 && point + 1 < text.size())
        whole = {};
    if (!copyMatchingDigits(whole, picture.substr(0, picturePoint), true, plain) ||
        !copyMatchingDigits(text.substr(point), picture.substr(picturePoint), false, plain))
        return false;
    plain.append(exponent);
    // Undoes the shift made in writing: 1234 under 99V99 becomes 1234e-2, which is 12.34. No
    // second exponent can arise, since takeSuffix refuses V together with EEEE.
    if (format.shift > 0) {
        char places[kPlainNumberSize];
        plain.append("e-");
        plain.append(kvxNumToTextPlain(kvxNumFromInt(format.shift), places));
    }
    return plain.length < sizeof plain.text;
}

template <class Reader>
auto readUnderModel(std::string_view text, const NumberFormat& format, Reader read) {
    PlainText plain;
    // Blanks around the text are removed first, so that a trailing sign or bracket is really its
    // last character.
    const bool matches = (isHex(format) ? respellHex : respellDecimal)(trimBlanks(text), format, plain);
    return matches ? read({plain.text, plain.length}) : std::nullopt;
}

} // namespace

std::optional<NumberFormat> kvxNumFormatParse(std::string_view model) {
    // This limit also keeps the one-byte counts, and the width computed below, within range.
    if (model.size() > kMaxNumberModelLength)
        return std::nullopt;
    NumberFormat format;
    takePrefix(model, format);
    takePicture(model, format);
    // Each step takes its part off the front of `model`, so anything left over was out of place. A
    // model without a single digit place, such as "S", is refused as well.
    if (!takeSuffix(model, format) || !model.empty() || format.wholeDigits + format.fractionDigits == 0)
        return std::nullopt;
    const int signWidth = format.sign == Sign::Brackets ? 2 : 1;
    const int exponentWidth = format.notation == Notation::Scientific ? kExponentWidth : 0;
    // 99.99 needs 1 + 5 = 6 columns. Fill mode does not lower the width.
    format.width = static_cast<std::uint8_t>(signWidth + int{format.currency} + format.pictureLength + exponentWidth);
    return format;
}

std::optional<Number> kvxNumFromTextFormat(std::string_view text, const NumberFormat& format) {
    return readUnderModel(text, format, kvxNumFromText);
}

std::optional<float> kvxFloatFromTextFormat(std::string_view text, const NumberFormat& format) {
    return readUnderModel(text, format, kvxFloatFromText);
}

// Although the reader itself accepts NaN and Infinity, neither gets this far, since letters match
// no place of a picture.
std::optional<double> kvxDoubleFromTextFormat(std::string_view text, const NumberFormat& format) {
    return readUnderModel(text, format, kvxDoubleFromText);
}

} // namespace qorbel
