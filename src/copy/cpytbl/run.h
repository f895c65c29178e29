// The state of one copy, and the stages that work on it. A stage that returns false has left its error in the result.
#pragma once

#include "copy/cpytbl/cpytbl.h"
#include "db/call.h"
#include "kvx/precomp.h"

namespace qorbel {

struct CopyRun {
    SessionContext& session;
    const CopyRequest& request;
    CopyResult result{.leftover = Text(session.memory)};
    KvxConnection* source = nullptr;
    KvxConnection* destination = nullptr;
    Text spareTable{session.memory};  ///< where REPLACE puts the rows until all of them are in
    Text loadedTable{session.memory}; ///< where the rows go: the spare table or the table itself
    PrecompClaim claim{};             ///< on the spare's name; it outlives the work below, which may use the spare
    bool hasCommitted = false;        ///< at the destination
    PrecompMark start{};              ///< of the work at the destination
    PrecompCursor cursor{};
    PrecompInsert insert{};

    /// Keeps the error of the latest call, unless there is an earlier one. Returns false.
    bool fail() {
        if (!result.error)
            result.error = {.server = session.clientHandles->errorHandle};
        return false;
    }

    /// Fails with a message of the engine's own.
    bool refuse(MessageId message) {
        result.error = {.refusal = message};
        return false;
    }

    template <class Routine, class... Arguments>
    bool call(Routine routine, Arguments&&... arguments) {
        return kvxSucceeded(dbCall(session, routine, std::forward<Arguments>(arguments)...)) || fail();
    }
};

/// Checks the query, and the column list against it, without running it.
bool cpyDescribeQuery(CopyRun& run);

/// Runs the query, and refuses a column that cannot be moved.
bool cpyOpenQuery(CopyRun& run);

/// Gives the query's columns the names that they have in an existing table, which must fit them.
bool cpyCheckColumns(CopyRun& run, std::span<const PrecompColumn> tableColumns);

/// Drops the spare table that an unfinished copy to the same table has left, and under REPLACE claims its name.
bool cpyClaimSpare(CopyRun& run);

/// Leaves `loadedTable` ready for the rows, as the mode asks.
bool cpyPrepareTable(CopyRun& run);

/// Under REPLACE: drops the old table, if there is one, and gives the loaded one its name.
bool cpyReplaceTable(CopyRun& run);

/// The names of the query's columns, as in SQL.
Text cpyColumnList(const CopyRun& run);

/// Whether the rows that a failure leaves uncommitted stay, for the user to commit or roll back: those added to a table
/// of an existing connection are the user's.
inline bool cpyLeavesRowsPending(const CopyRun& run) {
    return run.request.to.selector && !run.request.makesNewTable();
}

/// Moves all rows. Those of the last batches are not committed yet.
bool cpyInsertRows(CopyRun& run);

/// Commits at the destination, unless the user has interrupted the copy.
bool cpyCommit(CopyRun& run);

} // namespace qorbel
