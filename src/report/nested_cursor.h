// The reports of cursor columns, which are printed inside the report of their row.
#pragma once

#include "report/query_report.h"
#include "session/context.h"

#include <cstdint>

namespace qorbel {

/// Prints a caption and a whole report for each cursor that these columns hold in the current row. The cursor's report
/// goes on the pages of this one. A failure is reported, and the outer report goes on. True when any cursor was shown.
bool rptPrintNestedCursors(SessionContext& session, QueryReport& report, LineGroup columns);

/// The page lines that the caption of the cursor whose report begins takes, if it is not printed yet.
std::int32_t rptCursorCaptionLines(const SessionContext& session);

/// Prints that caption, if it is not printed yet, where the caller has made room for it.
void rptPrintCursorCaption(SessionContext& session, QueryReport& report);

/// Makes way for a note of `lines` that the report of a cursor prints before it begins, such as one on a column that
/// does not fit the line. Where the cursor's report stands inside the report of its row, the caption comes first, and
/// both go on that report's page. Nothing is done for any other report.
void rptMakeWayForCursorNote(SessionContext& session, std::int32_t lines);

} // namespace qorbel
