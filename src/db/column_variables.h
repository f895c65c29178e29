// COLUMN NEW_VALUE and OLD_VALUE: substitution variables that follow the rows of a query.
//
// OLD_VALUE holds the row before the current one, so a bottom title sees the last row of its page. NEW_VALUE gets the
// current row only when the report says so, so that the totals of a group still stand under that group's title.
#pragma once

#include "session/context.h"

namespace qorbel {

struct SelectList;

/// Makes the variables that the columns name, and gives each the type of its column. Failures have been reported.
bool substBindColumnVariables(SessionContext& session, SelectList& list);

/// Gives the variables back the types they had. For a query that turns out to have no rows.
void substRestoreColumnVariables(SelectList& list);

/// Stores the values that were kept last into the OLD_VALUE variables.
void substStoreColumnValues(SelectList& list);

/// Keeps the current row's values for the variables.
void substSaveColumnValues(SelectList& list);

/// Stores the values that were kept last into the NEW_VALUE variables.
void substStoreListValues(SelectList& list);

} // namespace qorbel
