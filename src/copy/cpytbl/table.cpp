// Making, checking and replacing the destination table.
#include "copy/cpytbl/run.h"
#include "db/errors.h"
#include "session/text.h"

namespace qorbel {
namespace {

void appendColumnDefinition(Text& text, const CopyRun& run, const PrecompColumn& column) {
    // A Decimal with a length keeps its type under this setting; one whose length is 0 is created
    // as a Double.
    const bool asFloat =
        run.session.settings._copynumbertofloat && column.type == PrecompType::Decimal && column.length == 0;
    // The quotes keep the name exactly as it is held in the cursor, where any folding of case has
    // already been done.
    strAppendQuoted(text, column.name, '"');
    text += ' ';
    kvxPrecompTypeName(text, *run.destination, asFloat ? PrecompColumn{{}, PrecompType::Double} : column);
    if (!column.nullable)
        text += " NOT NULL";
}

Text cpyBuildCreateText(const CopyRun& run) {
    Text text = strFormat(run.session.memory, "CREATE TABLE %s(", run.loadedTable);
    for (const PrecompColumn& column : run.cursor.columns) {
        appendColumnDefinition(text, run, column);
        text += ',';
    }
    // Turns the comma after the last column into the closing parenthesis. This needs at least one
    // column, which cpyDescribeQuery has made certain; otherwise it would overwrite the opening
    // one.
    text.back() = ')';
    return text;
}

bool cpyCreateTable(CopyRun& run) {
    run.result.tableCreated = run.call(kvxPrecompExec, *run.destination, cpyBuildCreateText(run));
    return run.result.tableCreated;
}

/// The table that APPEND makes outlasts a failure. On the session's own connection it waits with the user's work.
bool createForAppend(CopyRun& run) {
    // cpyCommit also forgets the start mark, so a later failure cannot undo the new table.
    return cpyCreateTable(run) && (run.destination == &dbConnection(run.session) || cpyCommit(run));
}

bool useExistingTable(CopyRun& run) {
    PrecompColumns tableColumns;
    const Text select = strFormat(run.session.memory, "SELECT * FROM %s", run.request.table);
    // Called without run.call, which would record a missing table as the run's error although
    // APPEND can go on from there.
    if (kvxSucceeded(dbCall(run.session, kvxPrecompDescribe, *run.destination, select, tableColumns)))
        return cpyCheckColumns(run, tableColumns);
    // Reads the error of the describe above, as does run.fail below, so no other database call may
    // come in between.
    const bool create = run.request.mode == CopyMode::Append && dbGetErrorCode(run.session) == kvn::kNoSuchTable;
    return create ? createForAppend(run) : run.fail();
}

} // namespace

// Has to run before cpyPrepareTable, which under REPLACE loads the table named here. The other
// modes come here just to clear away what an unfinished copy has left.
bool cpyClaimSpare(CopyRun& run) {
    kvxPrecompSpareName(run.spareTable, *run.destination, run.request.table);
    const bool loadsSpare = run.request.mode == CopyMode::Replace;
    bool dropped = false;
    if (!run.call(kvxPrecompClaimSpare, *run.destination, run.spareTable, loadsSpare, run.claim, dropped))
        return false;
    if (dropped)
        run.result.leftover = run.spareTable;
    // A drop stays claimed until the run's work is committed or undone; a claim for nothing would only stand in the
    // way of a REPLACE.
    else if (!loadsSpare)
        run.claim.giveUp();
    return true;
}

bool cpyPrepareTable(CopyRun& run) {
    run.loadedTable = run.request.mode == CopyMode::Replace ? run.spareTable : run.request.table;
    return run.request.makesNewTable() ? cpyCreateTable(run) : useExistingTable(run);
}

bool cpyReplaceTable(CopyRun& run) {
    run.result.tableDropped =
        kvxSucceeded(dbCall(run.session, kvxPrecompDropTable, *run.destination, run.request.table));
    // A REPLACE of a table that does not exist is no failure; the loaded table then simply takes
    // the name.
    if (!run.result.tableDropped && dbGetErrorCode(run.session) != kvn::kNoSuchTable)
        return run.fail();
    return run.call(kvxPrecompRenameTable, *run.destination, run.loadedTable, run.request.table);
}

// The names stand in the order of the cursor's columns, which is also that of the values in each
// row, so the INSERT pairs them by position.
Text cpyColumnList(const CopyRun& run) {
    Text list(run.session.memory);
    for (const PrecompColumn& column : run.cursor.columns) {
        if (!list.empty())
            list += ',';
        strAppendQuoted(list, column.name, '"');
    }
    return list;
}

} // namespace qorbel
