/*
 * Turns decimal text and binary floats into a row of digits with a decimal point position, and
 * rounds that row. scanDecimal splits off blanks and sign, then hands the rest either to the
 * reader of NaN and infinity or to the mantissa and exponent readers, each of which consumes the
 * front of a shared view. Floats take the same path, by way of their shortest text. Scanning a
 * finite number and rounding both end in normalise, which keeps equal values in one form. The two
 * text helpers at the end also serve the date reader.
 */
#include "kvx/decimal_digits.h"

#include <algorithm>
#include <charconv>
#include <iterator>

namespace qorbel {
namespace {

// Keeps the exponent far inside int, so the casts and the negation in scanExponent cannot
// overflow.
constexpr int kMaxWrittenExponent = 1'000'000;

/// Drops trailing zeros; zero has no sign.
void normalise(DecimalDigits& value) {
    // Dropping a trailing zero leaves `point` alone, as digits count from the front: 1500 is 15
    // with point 4.
    while (value.count > 0 && value.digits[value.count - 1] == '0')
        --value.count;
    if (value.count == 0) {
        value.kind = NumberKind::ZeroOrPositive;
        value.point = 0;
    }
}

/// Steps over a sign; true for a minus.
bool takeSign(std::string_view& text) {
    const bool minus = text.starts_with('-');
    if (minus || text.starts_with('+'))
        text.remove_prefix(1);
    return minus;
}

/// Steps over digits with at most one point among them; false when there is no digit.
bool takeMantissa(std::string_view& text, DecimalDigits& value) {
    int count = 0;
    int point = 0;
    bool inFraction = false;
    std::size_t used = 0;
    for (; used < text.size(); ++used) {
        const char c = text[used];
        // Leading zeros are not stored; behind the point they lower the exponent instead, so
        // 0.0025 becomes 25 with point -2.
        if (c == '0' && count == 0) {
            point -= inFraction ? 1 : 0;
        } else if (isDigit(c)) {
            // Digits past the capacity are dropped, yet `point` still counts those before the
            // decimal point, so the magnitude holds.
            if (count < DecimalDigits::kCapacity)
                value.digits[count++] = c;
            point += inFraction ? 0 : 1;
        } else if (c == '.' && !inFraction) {
            inFraction = true;
        } else {
            break;
        }
    }
    value.count = count;
    value.point = point;
    text.remove_prefix(used);
    // A lone point does not count as a number, whereas "5." and ".5" do.
    return used > (inFraction ? 1U : 0U);
}

bool scanExponent(std::string_view text, DecimalDigits& value) {
    if (!takeLetters(text, "E"))
        return false;
    const bool minus = takeSign(text);
    unsigned exponent = 0;
    // from_chars reads no sign into an unsigned, so a second sign, as in E+-5, fails here.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), exponent);
    if (error != std::errc() || end != text.data() + text.size() || exponent > kMaxWrittenExponent)
        return false;
    value.point += minus ? -static_cast<int>(exponent) : static_cast<int>(exponent);
    return true;
}

bool scanNonFinite(std::string_view text, bool minus, DecimalDigits& value) {
    // INFINITY goes before INF, which would otherwise match first and leave INITY behind. A sign
    // before NAN has no effect.
    if (takeLetters(text, "NAN"))
        value.kind = NumberKind::NaN;
    else if (takeLetters(text, "INFINITY") || takeLetters(text, "INF"))
        value.kind = minus ? NumberKind::MinusInfinity : NumberKind::Infinity;
    else
        return false;
    value.count = value.point = 0;
    return text.empty();
}

template <class Float>
DecimalDigits shortestDecimal(Float value) {
    char text[32];
    // Without a precision, to_chars writes the shortest text that reads back the same: 1500.0
    // gives 1.5e+03, scanned as 15 with point 4.
    const char* end = std::to_chars(text, std::end(text), value, std::chars_format::scientific).ptr;
    DecimalDigits decimal;
    scanDecimal({text, end}, decimal);
    return decimal;
}

} // namespace

bool scanDecimal(std::string_view text, DecimalDigits& value) {
    text = trimBlanks(text);
    const bool minus = takeSign(text);
    // Signs, digits and the point all sort at or below '9', so a higher character can only begin a
    // word.
    if (!text.empty() && text.front() > '9')
        return scanNonFinite(text, minus, value);
    if (!takeMantissa(text, value) || (!text.empty() && !scanExponent(text, value)))
        return false;
    // The sign is set before normalise, which takes it away again from a zero such as -0.00.
    value.kind = minus ? NumberKind::Negative : NumberKind::ZeroOrPositive;
    normalise(value);
    return true;
}

void roundDecimal(DecimalDigits& value, int count) {
    if (count >= value.count || !value.finite())
        return;
    // Read before `count` shrinks, since at() gives '0' beyond it. A negative count also reads '0'
    // and so yields zero.
    const bool up = value.at(count) >= '5';
    value.count = std::max(count, 0);
    if (up) {
        // A carry drops each 9, as it would become a trailing zero. 9.96 kept to two digits loses
        // both, becomes 1 and moves the point from 1 to 2, giving 10.
        while (value.count > 0 && value.digits[value.count - 1] == '9')
            --value.count;
        if (value.count > 0) {
            ++value.digits[value.count - 1];
        } else {
            value.digits[value.count++] = '1';
            ++value.point;
        }
    }
    normalise(value);
}

DecimalDigits decimalOf(float value) {
    return shortestDecimal(value);
}

DecimalDigits decimalOf(double value) {
    return shortestDecimal(value);
}

std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// Only `text` is folded to upper case, so a lower-case letter in `word` never matches. On a
// mismatch `text` stays as it was, which lets callers try one word after another; an empty word
// matches.
bool takeLetters(std::string_view& text, std::string_view word) {
    const auto sameLetter = [](char upper, char c) { return asciiUpper(c) == upper; };
    if (text.size() < word.size() || !std::equal(word.begin(), word.end(), text.begin(), sameLetter))
        return false;
    text.remove_prefix(word.size());
    return true;
}

} // namespace qorbel
