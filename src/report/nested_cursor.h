// The reports of cursor columns, which are printed inside the report of their row.
#pragma once

#include "report/query_report.h"
#include "session/context.h"

namespace qorbel {

/// Prints a caption and a whole report for each cursor that these columns hold in the current row. A failure is
/// reported, and the outer report goes on as it was.
void rptPrintNestedCursors(SessionContext& session, QueryReport& report, LineGroup columns);

} // namespace qorbel
