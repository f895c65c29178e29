// The lines that show the totals of a break.
#pragma once

#include "report/query_report.h"
#include "session/context.h"

#include <cstdint>
#include <span>

namespace qorbel {

/// Fills the cell of a level's break column, if it has one, with stars. They show on the next compute line, which may
/// be that of a level further out.
void brkMarkBreakColumn(QueryReport& report, const QueryBreak& level);

/// Prints a line of dashes under the computed columns, and then a line for each function. `row` lends its cells.
void brkPrintComputes(SessionContext& session, QueryReport& report, QueryBreak& level, ReportRow& row);

/// The page lines that brkPrintComputes would take for the level with these accumulators, the separator after its
/// last line left out.
std::int32_t brkCountComputeLines(const SessionContext& session, QueryReport& report, const QueryBreak& level,
                                  std::span<ComputeAccumulator> accumulators);

} // namespace qorbel
