// The road of every statement whose outcome the user sees.
#pragma once

#include "db/statement.h"

#include <cstdint>

namespace qorbel {

struct ExecutionState {
    Memory memory;
    std::uint32_t autocommitCount = 0; ///< statements since AUTOCOMMIT n last committed
};

/// Runs the SQL buffer with its substitution variables filled in. False when it failed or could not be sent.
/// The buffer keeps its text as typed; after an error its current line is the one at fault.
bool dbRunSqlBuffer(SessionContext& session);

/// Runs a statement and prints its report or its FEEDBACK, or else its errors.
bool dbExecuteStatement(SessionContext& session, StatementRecord& statement);

/// Whether a server error is one that an administration statement leaves unreported, for its caller to recover from.
constexpr bool dbAsksForRecovery(int code) {
    return code == kvn::kFileNeedsRecovery || code == kvn::kFileInBackupMode;
}

/// Prints the rows of an open cursor as a report, and closes it.
bool dbExecuteCursor(SessionContext& session, KvxStatement cursor);

} // namespace qorbel
