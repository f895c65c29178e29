// Lays a row's cells out as the lines of a plain text report.
#pragma once

#include "report/query_report.h"
#include "session/context.h"

#include <cstdint>

namespace qorbel {

/// Prints the cells on as many lines as they need, and uses them up. The reports of a data row's cursors follow it.
void rptFormatRow(SessionContext& session, QueryReport& report, ReportRow& row, RowKind kind);

/// Whether rptFormatRow prints a RECSEP line after a row, which takes more than one line when it `wraps`.
bool rptHasRecordSeparator(const Settings& settings, RowKind kind, bool wraps);

/// The lines that rptFormatRow would print for the row as it stands, its separator left out.
std::int32_t rptCountRowLines(const SessionContext& session, const QueryReport& report, const ReportRow& row,
                              RowKind kind);

} // namespace qorbel
