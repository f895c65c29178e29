// Titles that are lists of clauses: texts, variables, and the keywords that place them.
#pragma once

#include "session/context.h"

#include <cstdint>
#include <string_view>

namespace qorbel {

struct QueryReport;

/// Goes through a title without printing it and returns the number of its lines. 0 when it has none, and after a
/// message when it is invalid.
std::int32_t ttlCheckTitle(SessionContext& session, std::string_view clauses);

/// Prints a title; under MARKUP HTML as a borderless table, behind which the report's table begins again.
void ttlPrintTitleSpec(SessionContext& session, std::string_view clauses, QueryReport& report);

} // namespace qorbel
