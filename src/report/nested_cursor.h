// The reports of cursor columns, which are printed inside the report of their row.
#pragma once

#include "report/query_report.h"
#include "session/context.h"

namespace qorbel {

/// Prints a caption and a whole report for each cursor that these columns hold in the current row. The cursor's report
/// goes on the pages of this one. A failure is reported, and the outer report goes on.
void rptPrintNestedCursors(SessionContext& session, QueryReport& report, LineGroup columns);

/// Prints the caption of the cursor that the report shows, once it knows whether it has rows: the caption stays on one
/// page with its headings and its first line.
void rptPrintCursorCaption(SessionContext& session, QueryReport& report, bool hasRows);

} // namespace qorbel
