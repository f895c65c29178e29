// Turns the select list of an executed query into the columns of its report.
#pragma once

#include "session/context.h"

namespace qorbel {

struct StatementRecord;

/// Gives the statement a fresh select list, laid out by the COLUMN and SET settings. Failures have been reported.
bool dbDescribeSelectList(SessionContext& session, StatementRecord& statement);

/// Tells the client layer how the described columns are to be fetched. Failures have been reported.
bool dbDefineQueryColumns(SessionContext& session, StatementRecord& statement);

} // namespace qorbel
