// Matches the session's BREAK and COMPUTE definitions with the columns of one query.
#pragma once

#include "session/context.h"

namespace qorbel {

struct QueryReport;

/// Gives the report the break levels that apply to it, each with its accumulators. A definition that names no column
/// of the query is passed over; one that names two is reported too.
void brkBindBreaksAndComputes(SessionContext& session, QueryReport& report);

} // namespace qorbel
