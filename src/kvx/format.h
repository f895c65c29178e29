// printf-style formatting with typed arguments.
#pragma once

#include "kvx/storage.h"

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace qorbel {

/// What a placeholder takes: %s, %c, %d and its kin, %f and its kin.
enum class ArgumentKind : char { Text = 's', Character = 'c', Integer = 'd', Real = 'f' };

/// One argument of a format. A text is not copied.
struct FormatArgument {
    FormatArgument(char value) : kind(ArgumentKind::Character), integer(value) {}
    FormatArgument(std::integral auto value) : kind(ArgumentKind::Integer), integer(static_cast<std::int64_t>(value)) {}
    FormatArgument(std::floating_point auto value) : kind(ArgumentKind::Real), real(value) {}
    FormatArgument(const std::convertible_to<std::string_view> auto& value) : kind(ArgumentKind::Text), text(value) {}

    ArgumentKind kind;
    std::string_view text;
    std::int64_t integer = 0;
    double real = 0;
};

using FormatArguments = std::initializer_list<FormatArgument>;

template <class T>
inline constexpr ArgumentKind kArgumentKind = std::same_as<T, char>    ? ArgumentKind::Character
                                              : std::integral<T>       ? ArgumentKind::Integer
                                              : std::floating_point<T> ? ArgumentKind::Real
                                                                       : ArgumentKind::Text;

/// Appends `format` with its placeholders filled in. Widths count display columns, precisions bytes.
/// A format that does not fit its arguments is appended as it stands, and the result is false.
bool kvxFormat(Text& out, std::string_view format, FormatArguments arguments);

} // namespace qorbel
