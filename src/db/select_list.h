// Turns the select list of an executed query into the columns of its report.
#pragma once

#include "session/context.h"

namespace qorbel {

struct StatementRecord;

/// Gives the statement a fresh select list, laid out by the COLUMN and SET settings. Failures have been reported.
bool dbDescribeSelectList(SessionContext& session, StatementRecord& statement);

/// Makes the described columns ready for their values: they take over their NEW_VALUE and OLD_VALUE variables.
/// Failures have been reported.
bool dbDefineQueryColumns(SessionContext& session, StatementRecord& statement);

} // namespace qorbel
