// Commits and rollbacks that the program makes itself.
#pragma once

#include "db/command_type.h"
#include "session/context.h"

#include <string_view>

namespace qorbel {

/// Commits without a confirmation. False when that fails, which has been reported; true without a connection, and
/// when the server has gone, taking nothing uncommitted with it.
bool dbCommitSilently(SessionContext& session);

/// ROLL to ROLLBAC: undoes the whole transaction. The full word, which can name a savepoint, is a SQL statement.
bool cmdRollback(SessionContext& session, std::string_view args);

/// Applies SET AUTOCOMMIT after a statement of the user's has succeeded. False when a commit failed.
bool dbAutocommitAfterStatement(SessionContext& session, CommandType type);

/// Runs the SQL buffer under -static or -dynamic, where a plain COMMIT is a client call rather than a statement.
bool dbRunBufferOrCommit(SessionContext& session);

} // namespace qorbel
