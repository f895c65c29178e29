// The text of a substitution variable's value, for references, prompts and titles.
#pragma once

#include "session/context.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace qorbel {

struct SubstVariable;

/// The number after the letter of a text format such as A20, or 0 when it has none. Nothing for any other format.
std::optional<std::size_t> fmtTextFormatWidth(std::string_view format);

/// Display columns of the value under `format`, which may be empty. Text follows an A format, else its own width; a
/// number follows a number format, else NUMFORMAT, else NUMWIDTH. Nothing for a type that cannot be shown.
std::optional<std::size_t> fmtVariableDisplayWidth(SessionContext& session, const SubstVariable& variable,
                                                   std::string_view format);

/// Appends the value as a field of exactly `columns`, and nothing for a type that cannot be shown.
void dbFormatTypedValue(SessionContext& session, const SubstVariable& variable, Text& out, std::string_view format,
                        std::size_t columns);

} // namespace qorbel
