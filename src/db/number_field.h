// One way to write a number of any kind, in the general form or under a format.
#pragma once

#include "kvx/number_format.h"

#include <optional>
#include <span>
#include <string_view>

namespace qorbel {

/// Each fills the whole field, the number right-aligned.
inline void fmtWriteNumber(const Number& value, const std::optional<NumberFormat>& format, std::span<char> field) {
    format ? kvxNumToTextFormat(value, *format, field) : kvxNumToText(value, field);
}

inline void fmtWriteNumber(float value, const std::optional<NumberFormat>& format, std::span<char> field) {
    format ? kvxFloatToTextFormat(value, *format, field) : kvxFloatToText(value, field);
}

inline void fmtWriteNumber(double value, const std::optional<NumberFormat>& format, std::span<char> field) {
    format ? kvxDoubleToTextFormat(value, *format, field) : kvxDoubleToText(value, field);
}

/// The same for a fetched value. False when it is no number, which an untyped database allows in any column.
inline bool fmtWriteNumber(std::string_view value, const std::optional<NumberFormat>& format, std::span<char> field) {
    return format ? kvxNumToTextFormat(value, *format, field) : kvxNumToText(value, field);
}

} // namespace qorbel
