// NUMBER, the exact decimal type, and the few services that binary floats need beside the
// language's own operators. Nothing here allocates.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace qorbel {

/// Significant digits of a Number: more than the widest general field can show, and enough to
/// square any 37-digit value exactly. Longer results are rounded, halves away from zero.
inline constexpr int kNumberPrecision = 75;

/// In ascending order: as in PostgreSQL, NaN equals itself and is greater than everything else.
enum class NumberKind : std::int32_t { MinusInfinity = -2, Negative, ZeroOrPositive, Infinity, NaN };

/// coefficient x 10^exponent; `Number{}` is zero. The coefficient never ends in a zero digit and the
/// record has no padding, so equal values have equal bytes.
struct Number {
    std::uint64_t coefficient[4] = {}; ///< least significant word first
    std::int32_t exponent = 0;
    NumberKind kind = NumberKind::ZeroOrPositive;

    bool operator==(const Number&) const = default;
};

Number kvxNumFromInt(std::int64_t value);

/// Reads what a person typed: the whole text, blanks around it aside, must be a finite decimal
/// number such as "-12", ".5" or "1.5e+3".
std::optional<Number> kvxNumFromText(std::string_view text);

/// Reads a value as a database spells it: like kvxNumFromText, but NaN, Inf and Infinity count too.
std::optional<Number> kvxNumFromValue(std::string_view text);

/// The value without its fraction; nothing when that is not finite or is out of range.
std::optional<std::int32_t> kvxNumToInt(const Number& value);

/// The nearest double.
double kvxNumToDouble(const Number& value);

/// Negative, zero or positive as `left` is less than, equal to or greater than `right`.
int kvxNumCompare(const Number& left, const Number& right);

/// Arithmetic never fails: what has no value (x / 0, the root of a negative) is NaN.
Number kvxNumAdd(const Number& left, const Number& right);
Number kvxNumSub(const Number& left, const Number& right);
Number kvxNumMul(const Number& left, const Number& right);
Number kvxNumDiv(const Number& left, const Number& right);
Number kvxNumSqrt(const Number& value);

// The same as operators, so that one template can serve Number, float and double.
inline Number operator+(const Number& left, const Number& right) {
    return kvxNumAdd(left, right);
}
inline Number operator-(const Number& left, const Number& right) {
    return kvxNumSub(left, right);
}
inline Number operator*(const Number& left, const Number& right) {
    return kvxNumMul(left, right);
}
inline Number operator/(const Number& left, const Number& right) {
    return kvxNumDiv(left, right);
}
inline std::strong_ordering operator<=>(const Number& left, const Number& right) {
    return kvxNumCompare(left, right) <=> 0;
}

/// Read the whole text, blanks around it aside, as a binary float; NaN, Inf and Infinity count.
/// Nothing when the text is no number or is out of the type's range.
std::optional<float> kvxFloatFromText(std::string_view text);
std::optional<double> kvxDoubleFromText(std::string_view text);

/// Like kvxNumToInt. A float widens to double exactly, so this serves both types.
std::optional<std::int32_t> kvxDoubleToInt(double value);

/// Like kvxNumCompare, and with the same place for NaN. Serves floats too.
int kvxDoubleCompare(double left, double right);

} // namespace qorbel
