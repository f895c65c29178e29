// BREAK: the levels at which a report falls into groups.
#pragma once

#include "session/context.h"

#include <cstdint>
#include <string_view>

namespace qorbel {

/// From the outermost level to the innermost.
enum class BreakLevel { Page, Report, Column, Row };

struct BreakEntry {
    Text name; ///< as typed; "page", "report" and "row" for the built-in levels
    BreakLevel level = BreakLevel::Column;
    bool page = false;       ///< a new page follows the break
    std::uint32_t skip = 0;  ///< blank lines that follow the break
    bool duplicates = false; ///< repeated values are printed
};

/// BREAK [ON name [option ...]] ...: lists the breaks, or replaces them all.
bool cmdBreak(SessionContext& session, std::string_view args);

/// The first break of that name, in any case. Valid until the breaks next change.
const BreakEntry* brkFindEntry(const SessionContext& session, std::string_view name);

} // namespace qorbel
