#pragma once

#include "kvx/sql_scanner.h"

namespace qorbel::postgres {

/// What a statement does to the transaction.
enum class Effect {
    None,      ///< It needs no transaction kept open: outside one, the server commits it at once.
    Unknown,   ///< It may or may not change something; the server is asked afterwards.
    Changes,   ///< It counts as a change, even of no rows or of a foreign table.
    Holds,     ///< It takes a lock, a cursor or a setting that lasts as long as the transaction.
    Savepoint, ///< It makes a savepoint.
    Begins,    ///< BEGIN or START TRANSACTION.
    SetsMode,  ///< It sets the isolation level or the access mode.
    Unwinds,   ///< It rolls back, wholly or to a savepoint, or releases one.
    Commits,
};

/// Throws for a statement that would have the server exchange a stream of data with us.
Effect effectOf(const ScannedSql& sql);

} // namespace qorbel::postgres
