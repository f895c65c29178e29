// A run from its logons to its commits, and what is undone when it fails.
#include "copy/context.h"
#include "copy/cpytbl/run.h"
#include "db/identifier.h"
#include "kvx/scope.h"

#include <algorithm>

namespace qorbel {
namespace {

/// Points `side` at the endpoint's connection. One that has to log on does so on `spare`.
bool cpyConnect(CopyRun& run, const CopyEndpoint& endpoint, KvxConnection& spare, KvxConnection*& side) {
    if (endpoint.selector) {
        side = endpoint.selector == CopyConnection::Default ? &dbConnection(run.session)
                                                            : &run.session.copyContext->remote;
        return true;
    }
    side = &spare;
    spare.setAccess(connAccess(run.session));
    return run.call(kvxPrecompConnect, spare, endpoint.credentials.identifier, endpoint.credentials.logon());
}

bool connectDestination(CopyRun& run) {
    if (!cpyConnect(run, run.request.to, run.session.copyContext->h2, run.destination))
        return false;
    // A second connection could not write to the file while the session has work pending in it.
    if (run.request.from.selector && kvxPrecompOverlap(*run.source, *run.destination) == PrecompOverlap::SameFile)
        run.destination = run.source;
    return true;
}

bool markStart(CopyRun& run) {
    return cpyLeavesRowsPending(run) || run.call(kvxPrecompSetMark, *run.destination, run.start);
}

/// A copy that only adds rows to the user's own transaction adds nothing else to it.
bool claimSpare(CopyRun& run) {
    return cpyLeavesRowsPending(run) || cpyClaimSpare(run);
}

/// The source commits last, so that whatever its query has changed stays undone unless the rows are safe. Only a DROP
/// in the same database cannot wait for that, as it would wait for the source's own locks.
bool finish(CopyRun& run) {
    run.cursor.close();
    if (run.request.mode == CopyMode::Replace) {
        const bool holdsLocks = run.source != run.destination &&
                                kvxPrecompOverlap(*run.source, *run.destination) == PrecompOverlap::SameDatabase;
        if ((holdsLocks && !run.call(KVXTransCommit, *run.source)) || !cpyReplaceTable(run))
            return false;
    }
    return cpyCommit(run);
}

bool lostTransaction(const KvxError& error) {
    return std::ranges::any_of(error.records,
                               [](const KvxErrorRecord& record) { return record.code == kvn::kTransactionRolledBack; });
}

/// Takes back what a failed run has done at the destination.
void cleanUp(CopyRun& run) {
    run.cursor.close();
    run.start.undo();
    CopyResult& result = run.result;
    if (cpyLeavesRowsPending(run)) {
        result.rowsPending = lostTransaction(result.error.server) ? 0 : result.rowsInserted - result.rowsCommitted;
        return;
    }
    if (!run.hasCommitted)
        result.leftover.clear(); // The mark has taken its drop back.
    if (run.request.mode == CopyMode::Replace)
        result.rowsCommitted = 0;
    // Since a commit, the transaction has held nothing but the copy's own work.
    if (!run.hasCommitted || !run.call(KVXTransRollback, *run.destination) || !run.request.makesNewTable())
        return;
    if (run.call(kvxPrecompDropTable, *run.destination, run.loadedTable) && run.call(KVXTransCommit, *run.destination))
        result.rowsCommitted = 0;
}

} // namespace

CopyResult cpytbl(SessionContext& session, const CopyRequest& request) {
    CopyContext& context = *session.copyContext;
    const ScopeExit release([&] {
        kvxPrecompRelease(context.h1);
        kvxPrecompRelease(context.h2);
    });
    CopyRun run{session, request};
    const bool stored = cpyConnect(run, request.from, context.h1, run.source) && cpyDescribeQuery(run) &&
                        connectDestination(run) && cpyOpenQuery(run) && markStart(run) && claimSpare(run) &&
                        cpyPrepareTable(run) && cpyInsertRows(run) && finish(run);
    if (stored)
        run.call(KVXTransCommit, *run.source);
    else
        cleanUp(run);
    return std::move(run.result);
}

} // namespace qorbel
