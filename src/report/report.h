// The report of one query, from its first fetch to its last title.
#pragma once

#include "session/context.h"

namespace qorbel {

struct StatementRecord;

/// Fetches and prints every row of a query whose select list has been described, with its breaks, totals and titles.
/// Returns false when a fetch failed, which has been reported. `statement.rowsDelivered` counts the rows.
bool rptPrintQueryResult(SessionContext& session, StatementRecord& statement);

} // namespace qorbel
