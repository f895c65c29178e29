// Moving the rows, in batches of ARRAYSIZE.
#include "copy/cpytbl/run.h"

namespace qorbel {
namespace {

// Last means that the query has run out, perhaps with no row in this batch: 30 rows at an
// ARRAYSIZE of 15 give Full, Full and an empty Last.
enum class Batch { Full, Last, Failed };

// After an interrupt the cancel goes through run.call, so that an error it raises becomes the
// error of the run.
bool goesOn(CopyRun& run) {
    return !sesInterrupted(run.session) || run.call(kvxPrecompCancel);
}

/// Under _COPYLOWVALUE a text of varying length is never NULL.
void emptyNullTexts(PrecompCursor& cursor) {
    for (std::size_t index = 0; index < cursor.row.size(); ++index) {
        if (cursor.columns[index].type == PrecompType::Varchar2 && cursor.row[index].kind == PrecompValue::Kind::Null)
            cursor.row[index] = {PrecompValue::Kind::Text};
    }
}

Batch fillBatch(CopyRun& run) {
    for (std::uint32_t rows = 0; rows < run.session.settings.arraysize; ++rows) {
        // The status is needed itself, as the end of the rows must be told apart from an error.
        const KvxStatus status = dbCall(run.session, kvxPrecompFetch, run.cursor);
        if (status == KvxStatus::NoData)
            return Batch::Last;
        if (status != KvxStatus::Success) {
            run.fail();
            return Batch::Failed;
        }
        ++run.result.rowsFetched;
        if (run.session.settings._copylowvalue)
            emptyNullTexts(run.cursor);
        if (!run.call(kvxPrecompAddRow, run.insert, run.cursor.row))
            return Batch::Failed;
    }
    return Batch::Full;
}

} // namespace

bool cpyInsertRows(CopyRun& run) {
    if (!run.call(kvxPrecompPrepareInsert, *run.destination, run.loadedTable, cpyColumnList(run), run.insert))
        return false;
    run.result.transferBegun = true;
    const std::uint32_t commitEvery = run.session.settings.copycommit;
    // Counting from 1 puts the commits after batches 3, 6 and 9 when COPYCOMMIT is 3.
    for (std::uint64_t batches = 1; goesOn(run); ++batches) {
        const Batch batch = fillBatch(run);
        const bool commits = commitEvery != 0 && batches % commitEvery == 0;
        // Where a failure takes back every row since the last commit, the rows until the next one can travel as one.
        const bool ends = batch == Batch::Last || commits || cpyLeavesRowsPending(run);
        const bool stored =
            batch != Batch::Failed && run.call(ends ? kvxPrecompEndBatch : kvxPrecompPassBatch, run.insert);
        // Updated even when the batch has failed: cpyCommit copies this count, and the clean-up
        // subtracts the committed rows from it to find the pending ones.
        run.result.rowsInserted = run.insert.rowCount();
        // The last batch is not committed here even if its turn has come. That is left to the end
        // of the run, where REPLACE must first swap the tables.
        if (!stored || batch == Batch::Last)
            return stored && goesOn(run);
        if (commits && !cpyCommit(run))
            break;
    }
    return false;
}

bool cpyCommit(CopyRun& run) {
    if (!goesOn(run) || !run.call(KVXTransCommit, *run.destination))
        return false;
    // The mark cannot take back committed work, and from here on a failure is undone by a rollback
    // instead.
    run.start.forget();
    run.hasCommitted = true;
    run.result.rowsCommitted = run.result.rowsInserted;
    return true;
}

} // namespace qorbel
