// The form in which every kind of number is rounded and written: a row of decimal digits.
#pragma once

#include "kvx/number.h"
#include "kvx/text.h"

#include <string_view>

namespace qorbel {

/// 0.d1d2d3... x 10^point, with no zero at either end of the digits; zero itself has none.
struct DecimalDigits {
    /// More than any field can show. Rounding a half away from zero looks only at the next digit,
    /// so dropping those beyond changes no result.
    static constexpr int kCapacity = 256;

    NumberKind kind = NumberKind::ZeroOrPositive;
    int count = 0;
    int point = 0;
    char digits[kCapacity];

    bool negative() const { return kind < NumberKind::ZeroOrPositive; }
    bool finite() const { return kind == NumberKind::Negative || kind == NumberKind::ZeroOrPositive; }

    /// The digit at any position, counted from the first significant one.
    char at(int position) const { return position >= 0 && position < count ? digits[position] : '0'; }
};

/// Reads the text that kvxNumFromValue accepts.
bool scanDecimal(std::string_view text, DecimalDigits& value);

/// Keeps the first `count` digits, which may be none or fewer; halves round away from zero.
void roundDecimal(DecimalDigits& value, int count);

DecimalDigits decimalOf(const Number& value);

/// The fewest digits that read back as the same binary float.
DecimalDigits decimalOf(float value);
DecimalDigits decimalOf(double value);

/// Takes blanks and tabs off both ends.
std::string_view trimBlanks(std::string_view text);

/// Steps over `word`, given in upper case, when `text` begins with it in either case.
bool takeLetters(std::string_view& text, std::string_view word);

} // namespace qorbel
