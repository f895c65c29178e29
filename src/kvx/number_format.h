// Numbers as text: the general form and format models. Nothing here allocates.
//
// A routine that takes a `field` writes every byte of it, the text right-aligned behind blanks, or
// all '#' when the value does not fit. Each has a form that takes a value as a database spells it
// (see kvxNumFromValue); that form is the fastest, and is exact however long the value is.
#pragma once

#include "kvx/number.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace qorbel {

/// The general form: no trailing zeros, a zero before the point. A value that is too wide has its
/// fraction rounded; when the whole part does not fit, or no digit would be left, it is written in
/// scientific notation (1.2346E+10).
void kvxNumToText(const Number& value, std::span<char> field);
void kvxFloatToText(float value, std::span<char> field);
void kvxDoubleToText(double value, std::span<char> field);

/// False, with the field untouched, when `value` is no number.
[[nodiscard]] bool kvxNumToText(std::string_view value, std::span<char> field);

/// The text that kvxNumToText puts at the end of a field of `width` bytes when `value` is already in the general
/// form but for trailing zeros of its fraction: a view into `value`. Empty for any other value, and for one that is
/// wider than the field.
std::string_view kvxNumGeneralText(std::string_view value, std::size_t width);

/// Room for any Number or binary float in the general form with all its digits.
inline constexpr std::size_t kPlainNumberSize = 128;

/// The general form without padding, as a view into `buffer`. With kPlainNumberSize bytes it is
/// exact, and so fit to be bound to a statement.
std::string_view kvxNumToTextPlain(const Number& value, std::span<char> buffer);
std::string_view kvxFloatToTextPlain(float value, std::span<char> buffer);
std::string_view kvxDoubleToTextPlain(double value, std::span<char> buffer);

inline constexpr std::size_t kMaxNumberModelLength = 100;

/// A compiled format model, made of 9 0 . , D G $ B S MI PR V EEEE X FM.
struct NumberFormat {
    enum class Sign : std::uint8_t {
        Default,       ///< '-' or a blank, right before the number
        Leading,       ///< S: '-' or '+', right before the number
        Trailing,      ///< S at the end
        LeadingMinus,  ///< MI: '-' or a blank, in the first column
        TrailingMinus, ///< MI at the end
        Brackets       ///< PR
    };
    enum class Notation : std::uint8_t { Fixed, Scientific, UpperHex, LowerHex };

    char picture[kMaxNumberModelLength] = {}; ///< '9' for each digit, with ',' and '.' among them
    std::uint8_t pictureLength = 0;
    std::uint8_t wholeDigits = 0;
    std::uint8_t fractionDigits = 0;
    std::uint8_t forcedWholeDigits = 0;    ///< from the first 0 to the point
    std::uint8_t forcedFractionDigits = 0; ///< from the point to the last 0
    std::uint8_t shift = 0;                ///< the digits after V
    std::uint8_t width = 0;
    Sign sign = Sign::Default;
    Notation notation = Notation::Fixed;
    bool currency = false;
    bool blankZero = false;
    bool fillMode = false;
};

/// Compiles a model, whose letters may be in either case; nothing when it is not valid.
std::optional<NumberFormat> kvxNumFormatParse(std::string_view model);

/// The columns that the model needs, a place for the sign included.
inline std::size_t kvxNumFormatWidth(const NumberFormat& format) {
    return format.width;
}

/// Writes a value under a model, rounding halves away from zero.
void kvxNumToTextFormat(const Number& value, const NumberFormat& format, std::span<char> field);
void kvxFloatToTextFormat(float value, const NumberFormat& format, std::span<char> field);
void kvxDoubleToTextFormat(double value, const NumberFormat& format, std::span<char> field);

/// False, with the field untouched, when `value` is no number.
[[nodiscard]] bool kvxNumToTextFormat(std::string_view value, const NumberFormat& format, std::span<char> field);

/// Reads a text that the model could have written; its '$' and group separators may be left out.
/// Nothing when the text has more digits than the model, or anything that the model has not.
std::optional<Number> kvxNumFromTextFormat(std::string_view text, const NumberFormat& format);
std::optional<float> kvxFloatFromTextFormat(std::string_view text, const NumberFormat& format);
std::optional<double> kvxDoubleFromTextFormat(std::string_view text, const NumberFormat& format);

} // namespace qorbel
