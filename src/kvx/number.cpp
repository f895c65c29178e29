// Nearly every value in a report has a coefficient of one machine word, so each operation tries
// that first and only then turns to wide integers.
#include "kvx/number.h"

#include "kvx/decimal_digits.h"

#include <boost/multiprecision/cpp_int.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <type_traits>

namespace qorbel {
namespace {

// A Number has no padding, so two of them with the same members also have the same bytes.
static_assert(std::has_unique_object_representations_v<Number>);

/// Holds the product of two coefficients, and lives on the stack.
using Wide = boost::multiprecision::uint512_t;
// A 512-bit integer reaches about 1.34E154, so any value of 154 digits fits, and so does 10 to the
// power of 154.
constexpr int kWideDigits = 154;
// Any 19 digits fit in 64 bits, whose highest value is about 1.8E19.
constexpr int kWordDigits = 19;
constexpr int kWordBits = 64;

/// Far beyond any database's range, and small enough that sums of exponents cannot overflow.
constexpr int kMaxExponent = 100'000'000;

constexpr Number kNaN{.kind = NumberKind::NaN};

template <class Integer, std::size_t Count>
constexpr std::array<Integer, Count> powersOfTen() {
    std::array<Integer, Count> powers{};
    powers[0] = 1;
    for (std::size_t i = 1; i < Count; ++i)
        powers[i] = powers[i - 1] * 10U;
    return powers;
}

constexpr auto kWordPowers = powersOfTen<std::uint64_t, kWordDigits + 1>();

const auto& widePowers() {
    static const auto powers = powersOfTen<Wide, kWideDigits + 1>();
    return powers;
}

const Wide& widePower(int exponent) {
    return widePowers()[static_cast<std::size_t>(exponent)];
}

// The index of the first power above the value is its number of digits: for 999 that is 1000, at
// index 3. Zero has 0 digits.
int digitCount(const Wide& value) {
    const auto& powers = widePowers();
    return static_cast<int>(std::upper_bound(powers.begin(), powers.end(), value) - powers.begin());
}

// Relies on the order of the enumerators in NumberKind, as kvxNumCompare does.
bool isNegative(const Number& value) {
    return value.kind < NumberKind::ZeroOrPositive;
}

bool isFinite(const Number& value) {
    return value.kind == NumberKind::Negative || value.kind == NumberKind::ZeroOrPositive;
}

bool isOneWord(const Number& value) {
    return (value.coefficient[1] | value.coefficient[2] | value.coefficient[3]) == 0;
}

// Zero has only this one form, with exponent 0 and no sign. negated and fromWord keep it so.
bool isZero(const Number& value) {
    return value == Number{};
}

Number infinity(bool negative) {
    return {.kind = negative ? NumberKind::MinusInfinity : NumberKind::Infinity};
}

Number negated(Number value) {
    if (isZero(value) || value.kind == NumberKind::NaN)
        return value;
    if (!isFinite(value))
        return infinity(!isNegative(value));
    value.kind = isNegative(value) ? NumberKind::ZeroOrPositive : NumberKind::Negative;
    return value;
}

// Brings a value into its normal form, without trailing zeros: 1200 with exponent 0 becomes 12
// with exponent 2. Equal values thus have equal members, on which == relies. Zero has to leave
// first, as the loop below would never end for it.
inline Number fromWord(bool negative, std::uint64_t coefficient, int exponent) {
    if (coefficient == 0 || exponent < -kMaxExponent)
        return {};
    if (exponent > kMaxExponent)
        return infinity(negative);
    for (; coefficient % 10 == 0; ++exponent)
        coefficient /= 10;
    return {{coefficient}, exponent, negative ? NumberKind::Negative : NumberKind::ZeroOrPositive};
}

Number fromWide(bool negative, Wide coefficient, int exponent) {
    if (const int excess = digitCount(coefficient) - kNumberPrecision; excess > 0) {
        // Rounds half away from zero, as the sign is kept apart. To drop two digits of 12350, 50
        // is added and 12400 / 100 gives 124. A carry may add a digit, but then the end is zeros,
        // which the next loop strips.
        coefficient = (coefficient + widePower(excess) / 2U) / widePower(excess);
        exponent += excess;
    }
    for (; coefficient != 0 && coefficient % 10U == 0; ++exponent)
        coefficient /= 10U;
    // fromWord settles the sign and the exponent's range here. It gets 1 for any nonzero
    // coefficient, which may be too wide for it, and the real words are filled in below, lowest
    // first.
    Number result = fromWord(negative, coefficient == 0 ? 0 : 1, exponent);
    if (isZero(result) || !isFinite(result))
        return result;
    for (std::uint64_t& word : result.coefficient) {
        word = static_cast<std::uint64_t>(coefficient & std::numeric_limits<std::uint64_t>::max());
        coefficient >>= kWordBits;
    }
    return result;
}

inline Number fromDecimal(DecimalDigits& value) {
    if (!value.finite())
        return {.kind = value.kind};
    const auto coefficient = [&value](auto sum) {
        for (int i = 0; i < value.count; ++i)
            sum = sum * 10U + static_cast<unsigned>(value.digits[i] - '0');
        return sum;
    };
    // The digits count as one integer, so the exponent is the point less the count: 12.34 has the
    // digits 1234 and point 2, which gives -2.
    if (value.count <= kWordDigits)
        return fromWord(value.negative(), coefficient(std::uint64_t{}), value.point - value.count);
    // Rounding comes before the digits are summed, so that a long text cannot overflow the wide
    // integer.
    roundDecimal(value, kNumberPrecision);
    return fromWide(value.negative(), coefficient(Wide{}), value.point - value.count);
}

Wide wideOf(const Number& value) {
    Wide wide = 0;
    for (auto word = std::rbegin(value.coefficient); word != std::rend(value.coefficient); ++word)
        wide = (wide << kWordBits) | *word;
    return wide;
}

[[gnu::cold]] Number addWide(const Number& coarse, const Number& fine) {
    // Zero's exponent says nothing of its size. Without this check, 0 + 1E-200 would have a gap of
    // 200 and pass for a sum in which the second term is too small to count.
    if (isZero(coarse) || isZero(fine))
        return isZero(coarse) ? fine : coarse;
    const int gap = coarse.exponent - fine.exponent;
    Wide left = wideOf(coarse);
    // A term this much smaller lies wholly below the last digit that the sum keeps.
    if (digitCount(left) + gap >= kWideDigits)
        return coarse;
    // Both terms are now in units of the lower exponent. The check above leaves `left` at most 153
    // digits, so neither this product nor the sum overflows.
    left *= widePower(gap);
    const Wide right = wideOf(fine);
    if (coarse.kind == fine.kind)
        return fromWide(isNegative(fine), left + right, fine.exponent);
    // The integers are unsigned, so the smaller is taken from the larger, whose sign the result
    // bears. Equal terms give a plain zero.
    return left > right ? fromWide(isNegative(coarse), left - right, fine.exponent)
                        : fromWide(isNegative(fine), right - left, fine.exponent);
}

/// The sum of two finite values, of which `fine` has the lower exponent.
Number addFinite(const Number& coarse, const Number& fine) {
    // The gap must not be negative, which kvxNumAdd ensures by the order of its arguments. For 1.5
    // + 0.25, 15 is scaled by a gap of 1 to 150, and 150 + 25 gives 175 with exponent -2.
    const auto gap = static_cast<std::size_t>(coarse.exponent - fine.exponent);
    const std::uint64_t right = fine.coefficient[0];
    std::uint64_t left = 0;
    std::uint64_t sum = 0;
    // The order matters: the gap is checked before it serves as an index, and the last two tests
    // also compute `left` and `sum`. Whatever does not fit in a word goes the wide way.
    if (!isOneWord(coarse) || !isOneWord(fine) || gap >= kWordPowers.size() ||
        __builtin_mul_overflow(coarse.coefficient[0], kWordPowers[gap], &left) ||
        __builtin_add_overflow(left, right, &sum))
        return addWide(coarse, fine);
    if (coarse.kind == fine.kind)
        return fromWord(isNegative(fine), sum, fine.exponent);
    return left > right ? fromWord(isNegative(coarse), left - right, fine.exponent)
                        : fromWord(isNegative(fine), right - left, fine.exponent);
}

/// The coefficient with as many zeros behind it as leave a quotient or root more digits than a
/// Number keeps; `exponent` is lowered to match, and is even.
Wide stretched(const Number& value, int& exponent) {
    const Wide coefficient = wideOf(value);
    // Fills the coefficient up to 153 digits, one short of what surely fits, or to 152 when the
    // exponent would be odd. For 3 with exponent 0 that is 152 zeros and exponent -152.
    int zeros = kWideDigits - 1 - digitCount(coefficient);
    if ((value.exponent - zeros) % 2 != 0)
        --zeros;
    exponent = value.exponent - zeros;
    return coefficient * widePower(zeros);
}

template <class Float>
std::optional<Float> floatFromText(std::string_view text) {
    DecimalDigits checked;
    if (!scanDecimal(text, checked))
        return std::nullopt;
    text = trimBlanks(text);
    // from_chars accepts a minus sign but no plus. The scan above has already decided whether the
    // text is a number at all.
    takeLetters(text, "+");
    Float value = 0;
    // Converts from the text itself, not from a Number, so the value is rounded only once. A text
    // out of the type's range gives nothing.
    if (std::from_chars(text.data(), text.data() + text.size(), value).ec != std::errc())
        return std::nullopt;
    return value;
}

} // namespace

DecimalDigits decimalOf(const Number& value) {
    DecimalDigits decimal;
    decimal.kind = value.kind;
    // Zero and the values that are not finite carry no digits, only their kind.
    if (isZero(value) || !isFinite(value))
        return decimal;
    if (isOneWord(value)) {
        const char* end = std::to_chars(decimal.digits, std::end(decimal.digits), value.coefficient[0]).ptr;
        decimal.count = static_cast<int>(end - decimal.digits);
    } else {
        Wide rest = wideOf(value);
        decimal.count = digitCount(rest);
        for (int i = decimal.count; i > 0; rest /= 10U)
            decimal.digits[--i] = static_cast<char>('0' + static_cast<int>(rest % 10U));
    }
    // The point is counted from the first digit: 1234 with exponent -2 gives 2, for 12.34.
    decimal.point = decimal.count + value.exponent;
    return decimal;
}

Number kvxNumFromInt(std::int64_t value) {
    // Unsigned arithmetic also yields the magnitude of the lowest integer, 2 to the power of 63,
    // which a signed negation could not hold.
    const auto bits = static_cast<std::uint64_t>(value);
    return fromWord(value < 0, value < 0 ? 0 - bits : bits, 0);
}

std::optional<Number> kvxNumFromText(std::string_view text) {
    const std::optional<Number> value = kvxNumFromValue(text);
    return value && isFinite(*value) ? value : std::nullopt;
}

std::optional<Number> kvxNumFromValue(std::string_view text) {
    DecimalDigits decimal;
    if (!scanDecimal(text, decimal))
        return std::nullopt;
    return fromDecimal(decimal);
}

std::optional<std::int32_t> kvxNumToInt(const Number& value) {
    const DecimalDigits decimal = decimalOf(value);
    // Bounds the loop below to 18 rounds, however large the exponent.
    if (!decimal.finite() || decimal.point >= kWordDigits)
        return std::nullopt;
    double whole = 0;
    // Only the digits before the point are read, so 3.99 gives 3. For 12E3 the point is 5, beyond
    // the two digits there are. A double is exact well past the 32-bit range, so no result that
    // fits is off.
    for (int i = 0; i < decimal.point; ++i)
        whole = whole * 10 + (decimal.at(i) - '0');
    return kvxDoubleToInt(decimal.negative() ? -whole : whole);
}

double kvxNumToDouble(const Number& value) {
    if (value.kind == NumberKind::NaN)
        return std::numeric_limits<double>::quiet_NaN();
    const DecimalDigits decimal = decimalOf(value);
    // What from_chars leaves alone, being out of its range, keeps this value.
    double magnitude = !decimal.finite() || decimal.point > 0 ? HUGE_VAL : 0;
    char text[2 * kNumberPrecision];
    // Writes the coefficient as an integer with its exponent, such as 1234e-2, and leaves the
    // rounding to from_chars. Zero and the infinities have no digits, and from_chars refuses a
    // text that starts with the e, so `magnitude` stays as it was set.
    char* end = std::copy_n(decimal.digits, decimal.count, text);
    *end++ = 'e';
    end = std::to_chars(end, std::end(text), value.exponent).ptr;
    std::from_chars(text, end, magnitude);
    return decimal.negative() ? -magnitude : magnitude;
}

int kvxNumCompare(const Number& left, const Number& right) {
    // Different kinds are settled by the order of the enumerators alone, so the subtraction below
    // sees two values of the same kind.
    if (left.kind != right.kind)
        return left.kind < right.kind ? -1 : 1;
    if (left == right)
        return 0;
    // The values differ here, so only the sign of the difference counts: -5 against -3 gives -2,
    // and so -1.
    return isNegative(kvxNumSub(left, right)) ? -1 : 1;
}

Number kvxNumAdd(const Number& left, const Number& right) {
    if (!isFinite(left) || !isFinite(right)) {
        if (isFinite(left))
            return right;
        // Two infinities of the same sign add up to themselves. Opposite ones, or one together
        // with NaN, have no sum.
        return isFinite(right) || left == right ? left : kNaN;
    }
    return left.exponent >= right.exponent ? addFinite(left, right) : addFinite(right, left);
}

Number kvxNumSub(const Number& left, const Number& right) {
    return kvxNumAdd(left, negated(right));
}

Number kvxNumMul(const Number& left, const Number& right) {
    const bool negative = isNegative(left) != isNegative(right);
    if (!isFinite(left) || !isFinite(right)) {
        // Zero times infinity has no value, unlike any other product with an infinity.
        const bool noValue = left == kNaN || right == kNaN || isZero(left) || isZero(right);
        return noValue ? kNaN : infinity(negative);
    }
    const int exponent = left.exponent + right.exponent;
    std::uint64_t product = 0;
    if (isOneWord(left) && isOneWord(right) &&
        !__builtin_mul_overflow(left.coefficient[0], right.coefficient[0], &product))
        return fromWord(negative, product, exponent);
    return fromWide(negative, wideOf(left) * wideOf(right), exponent);
}

Number kvxNumDiv(const Number& left, const Number& right) {
    const bool negative = isNegative(left) != isNegative(right);
    if (left == kNaN || right == kNaN || isZero(right))
        return kNaN;
    // A finite value over an infinity is zero, while an infinity over another has no value.
    if (!isFinite(right))
        return isFinite(left) ? Number{} : kNaN;
    if (!isFinite(left))
        return infinity(negative);
    int exponent = 0;
    // Integer division drops the fraction, so the dividend is stretched first. For 1 / 3 it
    // becomes 1 with 152 zeros, the quotient is 152 threes with exponent -152, and fromWide rounds
    // that.
    const Wide quotient = stretched(left, exponent) / wideOf(right);
    return fromWide(negative, quotient, exponent - right.exponent);
}

Number kvxNumSqrt(const Number& value) {
    if (isNegative(value))
        return kNaN;
    if (!isFinite(value))
        return value;
    int exponent = 0;
    // Halving the exponent is exact because stretched makes it even. For 2, the root of 2 with 152
    // zeros has 77 digits, and its exponent is -76.
    const Wide root = boost::multiprecision::sqrt(stretched(value, exponent));
    return fromWide(false, root, exponent / 2);
}

std::optional<float> kvxFloatFromText(std::string_view text) {
    return floatFromText<float>(text);
}

std::optional<double> kvxDoubleFromText(std::string_view text) {
    return floatFromText<double>(text);
}

std::optional<std::int32_t> kvxDoubleToInt(double value) {
    using Limits = std::numeric_limits<std::int32_t>;
    const double whole = std::trunc(value);
    // NaN fails both comparisons and an infinity one of them, so neither reaches the cast, which
    // is undefined for values out of range.
    if (whole >= Limits::min() && whole <= Limits::max())
        return static_cast<std::int32_t>(whole);
    return std::nullopt;
}

int kvxDoubleCompare(double left, double right) {
    // NaN ranks above every other value and equal to itself, which gives a sort a consistent
    // order.
    if (std::isnan(left) || std::isnan(right))
        return int{std::isnan(left)} - int{std::isnan(right)};
    return int{left > right} - int{left < right};
}

} // namespace qorbel
