// The engine that moves the rows of a query into a table.
#pragma once

#include "db/credentials.h"
#include "session/messages.h"

#include <optional>

namespace qorbel {

enum class CopyMode { Append = 1, Create, Replace, Insert };

/// A connection that exists already: $HOST0, which is the session's own, to $HOST2.
enum class CopyConnection { Default, Rem1, Rem2 };

/// One side of a copy.
struct CopyEndpoint {
    Memory memory;
    std::optional<CopyConnection> selector = CopyConnection::Default; ///< nothing: the engine logs on
    Credentials credentials{memory};
};

struct CopyColumnName {
    Text name;
    bool quoted;
};

struct CopyRequest {
    Memory memory;
    CopyEndpoint from{memory};
    CopyEndpoint to{memory};
    CopyMode mode = CopyMode::Insert;
    Text table{memory};                     ///< as it is written in SQL
    Vector<CopyColumnName> columns{memory}; ///< empty: the query's own names
    std::string_view query{};

    bool makesNewTable() const { return mode == CopyMode::Create || mode == CopyMode::Replace; }
};

/// Why a run failed: a database's error, or else a refusal by the engine.
struct CopyError {
    KvxError server{};
    bool inQuery = false; ///< the offset of the server's error is a place in the query
    MessageId refusal{};

    explicit operator bool() const { return !server.records.empty() || refusal.number != 0; }
};

struct CopyResult {
    CopyError error{};
    bool transferBegun = false;
    bool tableCreated = false;
    bool tableDropped = false;
    std::uint64_t rowsFetched = 0;
    std::uint64_t rowsInserted = 0;
    std::uint64_t rowsCommitted = 0; ///< after a failure, those that the table still has
    std::uint64_t rowsPending = 0;   ///< what a failure has left in the session's own transaction
    Text leftover; ///< the spare table of an unfinished copy to the same table, which this one dropped
};

/// Carries out one copy under the session's settings, and prints nothing. Success commits on both sides. A failure
/// leaves every table and all pending work as they were, but for the rows that the result counts.
CopyResult cpytbl(SessionContext& session, const CopyRequest& request);

} // namespace qorbel
