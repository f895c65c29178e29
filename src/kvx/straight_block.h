#pragma once

// Blocks that need no procedural language, and so run on any database: BEGIN, a straight sequence of SQL statements,
// ":x := expression;", "SELECT .. INTO :x ..;", "OPEN :c FOR query;", "DBMS_OUTPUT.PUT_LINE(expression);" and "NULL;",
// then END.

#include "kvx/driver.h"

namespace qorbel {

/// The offset of the first thing in a block that a straight sequence cannot hold; nothing when it is one.
std::optional<std::size_t> findProceduralCode(const ScannedSql& block, SqlDialect dialect);

/// Runs a straight block statement by statement through driver.execute. It succeeds or is undone as a whole, back to
/// its last COMMIT. The rows of a query without INTO become an implicit result.
Outcome runStraightBlock(Driver& driver, const Request& request);

} // namespace qorbel
