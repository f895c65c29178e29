// Prints a row's cells as a row of an HTML table.
#pragma once

#include "report/query_report.h"
#include "session/context.h"

namespace qorbel {

/// Prints the cells, after a page break and the heading row where those are due, and uses them up. The reports of a
/// data row's cursors follow it.
void rptPrintHtmlRow(SessionContext& session, QueryReport& report, ReportRow& row, RowKind kind);

} // namespace qorbel
