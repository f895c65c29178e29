#include "db/execution.h"

#include "db/autotrace.h"
#include "db/bind_variables.h"
#include "db/connection.h"
#include "db/errors.h"
#include "db/feedback.h"
#include "db/logon.h"
#include "db/select_list.h"
#include "db/server_language.h"
#include "db/server_output.h"
#include "db/show_errors.h"
#include "db/transaction.h"
#include "interp/scanner.h"
#include "kvx/scope.h"
#include "output/writer.h"
#include "report/report.h"
#include "session/messages.h"
#include "sysvar/sysvar.h"

namespace qorbel {
namespace {

constexpr std::uint32_t kQueryExpected = 2090;
constexpr std::uint32_t kQueryNotExpected = 2091;

// Server codes that change what follows an execute.
constexpr int kNonStandardSql = 97;     ///< FLAGGER objects to a statement that has been carried out
constexpr int kBlockRowsFailed = 24381; ///< a block's warning that some of its row changes failed

/// Whether the statement is the text of the SQL buffer, or was made from it.
bool isFromBuffer(const StatementRecord& statement) {
    return statement.kind == StatementKind::SqlBuffer || statement.kind == StatementKind::Xquery;
}

bool isTheUsers(const StatementRecord& statement) {
    return isFromBuffer(statement) || statement.kind == StatementKind::Execute;
}

bool isTraced(const SessionContext& session, const StatementRecord& statement) {
    return atrIsOn(session) && isFromBuffer(statement) &&
           (statement.commandType == CommandType::Query || dbChangesRows(statement.commandType));
}

KvxExecuteMode executeMode(const SessionContext& session, const StatementRecord& statement) {
    if (statement.commandType != CommandType::Query)
        return session.settings.autocommit == Autocommit::On ? KvxExecuteMode::CommitOnSuccess
                                                             : KvxExecuteMode::Default;
    return isTraced(session, statement) && atrDescribesOnly(session) ? KvxExecuteMode::DescribeOnly
                                                                     : KvxExecuteMode::Default;
}

/// The database has the last word on what the statement was: a SELECT ... INTO turns out to make a table.
KvxStatus execute(SessionContext& session, StatementRecord& statement) {
    const KvxExecuteMode mode = executeMode(session, statement);
    const KvxStatus status = dbCall(session, KVXStmtExecute, statement.statementHandle, mode);
    statement.commandType = dbMapFunctionCode(statement.statementHandle.function());
    const bool commitMissed = status == KvxStatus::Success && mode == KvxExecuteMode::Default &&
                              executeMode(session, statement) == KvxExecuteMode::CommitOnSuccess;
    return commitMissed ? dbCall(session, KVXTransCommit, dbConnection(session)) : status;
}

/// Prints the server output lines that are waiting, and leaves the statement's errors on the handle.
void printServerOutput(SessionContext& session) {
    if (!session.settings.serveroutput)
        return;
    const KeptErrors kept(session);
    srvoFetchOutput(session);
}

// Queries

/// Prints the rows of an executed query, and says how many they were.
bool printRows(SessionContext& session, StatementRecord& statement) {
    if (!dbDescribeSelectList(session, statement) || !dbDefineQueryColumns(session, statement))
        return false;
    const bool fetched = rptPrintQueryResult(session, statement);
    const std::uint64_t rows = statement.rowsDelivered;

    if (!isFromBuffer(statement) && statement.kind != StatementKind::Cursor) {
        if (!session.showErrors->pendingHeading.empty())
            session.showErrors->pendingHeadingRows = rows;
    } else if (rows > 0 || (fetched && !sesInterrupted(session))) {
        // A query that was broken off before its first row may well have rows.
        dbPrintFeedback(session, CommandType::Query, rows, statement.kind);
    }
    return fetched;
}

bool dbExecuteQuery(SessionContext& session, StatementRecord& statement, KvxStatus status) {
    dbReportStatus(session, statement, status);
    if (!kvxSucceeded(status))
        return false;
    const bool traced = isTraced(session, statement);
    if (!(traced && atrDescribesOnly(session)) && !printRows(session, statement))
        return false;
    if (traced)
        atrAfterExecute(session, statement.rowsDelivered, statement.text);
    sesRefreshNls(session);
    return true;
}

bool finishQuery(SessionContext& session, StatementRecord& statement, KvxStatus status) {
    const bool succeeded = dbExecuteQuery(session, statement, status);
    if (isFromBuffer(statement) || statement.kind == StatementKind::Cursor)
        printServerOutput(session);
    // The client layer never has rows shipped along with the answer to an execute.
    if (session.settings._showrowship && statement.kind == StatementKind::SqlBuffer)
        outWrite(session, OutputStream::Normal, "_ROWSHIP FALSE\n");
    return succeeded;
}

// Other statements

/// Follows ALTER SESSION SET FLAGGER, whether or not the server accepted it.
void dbDetectAlterSessionFlagger(SessionContext& session, std::string_view text) {
    if (!lexSkipKeyword(text, "alter session set flagger") || !strSkipSpaces(text).starts_with('='))
        return;
    text = strSkipSpaces(strSkipSpaces(text).substr(1));
    for (const Flagger level : {Flagger::Off, Flagger::Entry, Flagger::Intermediate, Flagger::Full}) {
        if (lexHasPrefixNoCase(text, sysvFlaggerWord(level)))
            session.settings.flagger = level;
    }
}

bool setsLengthSemantics(std::string_view text) {
    return lexSkipKeyword(text, "alter session set") &&
           kvxNlsFindNoCase(text, "nls_length_semantics") != std::string_view::npos;
}

/// Whether the latest call warned of how a statement's code compiled. A database's unnumbered warnings are about
/// something else.
bool warnedOfCompilation(const SessionContext& session, KvxStatus status) {
    return status == KvxStatus::SuccessWithInfo && dbGetErrorCode(session, status) != kvn::kDatabaseError;
}

bool judgeAlterSession(SessionContext& session, const StatementRecord& statement, KvxStatus status) {
    if (!isFromBuffer(statement))
        return false;
    return dbReportStatus(session, status) == kNonStandardSql || status == KvxStatus::SuccessWithInfo;
}

bool judgeDatabaseChange(SessionContext& session, const StatementRecord& statement, KvxStatus status) {
    const int code = dbGetErrorCode(session, status);
    session.status.sqlcode = static_cast<std::uint32_t>(code);
    const bool callerRecovers = statement.kind == StatementKind::Administration && dbAsksForRecovery(code);
    if (!callerRecovers)
        dbReportStatus(session, statement, status);
    return false;
}

/// Reports a status other than success, and says whether the statement counts as done.
bool judgeStatus(SessionContext& session, const StatementRecord& statement, KvxStatus status) {
    const CommandType type = statement.commandType;
    if (type == CommandType::AlterSession)
        return judgeAlterSession(session, statement, status);
    if (type == CommandType::CreateDatabase || type == CommandType::AlterDatabase)
        return judgeDatabaseChange(session, statement, status);
    if (status != KvxStatus::SuccessWithInfo) {
        dbReportStatus(session, statement, status);
        return false;
    }
    // SHOW ERRORS has the details of a stored unit's warnings.
    if (dbCompilesStoredUnit(type) && warnedOfCompilation(session, status))
        return true;
    return dbReportStatus(session, status) != kBlockRowsFailed || type != CommandType::Block;
}

/// Brings the session in line with a statement that has been carried out.
void noteEffects(SessionContext& session, const StatementRecord& statement, bool warned) {
    if (dbCompilesStoredUnit(statement.commandType)) {
        if (warned)
            dbRememberLastDdlObject(session, statement.text);
        else
            session.showErrors->lastDdlObject.clear();
    }
    sesRefreshNls(session);
    if (statement.commandType == CommandType::AlterSession && setsLengthSemantics(statement.text))
        sesReadLengthSemantics(session);
}

bool dbPrintImplicitResults(SessionContext& session, StatementRecord& statement) {
    for (unsigned number = 1; !sesInterrupted(session); ++number) {
        StatementRecord result{.kind = StatementKind::Cursor, .text = statement.text};
        const KvxStatus status =
            dbCall(session, KVXStmtGetNextResult, statement.statementHandle, result.statementHandle);
        if (status == KvxStatus::NoData)
            break;
        if (status != KvxStatus::Success) {
            dbReportStatus(session, status);
            return false;
        }
        msgInfo(session, msg::resultSetHeading, number);
        printRows(session, result);
    }
    return true;
}

/// Finishes a statement that is no query.
bool dbDispatchStatement(SessionContext& session, StatementRecord& statement, KvxStatus status) {
    const CommandType type = statement.commandType;
    const bool warned = warnedOfCompilation(session, status);
    const int warningCode = dbGetErrorCode(session, status);
    if (isTheUsers(statement))
        printServerOutput(session);
    if (type == CommandType::AlterSession)
        dbDetectAlterSessionFlagger(session, statement.text);
    if (status != KvxStatus::Success && !judgeStatus(session, statement, status))
        return false;
    noteEffects(session, statement, warned);

    const std::uint64_t rows = dbChangesRows(type) ? statement.statementHandle.rowCount() : 0;
    if (!(warned && dbPrintCompilationWarning(session, type, warningCode)) && isTheUsers(statement)) {
        dbPrintFeedback(session, type, rows, statement.kind);
        if (!dbAutocommitAfterStatement(session, type))
            return false;
    }

    if (type == CommandType::DropConnectedDatabase) {
        const ScopedValue noNotice(session.settings.flagger, Flagger::Off);
        return cmdDisconnect(session, {});
    }
    if (isTraced(session, statement))
        atrAfterExecute(session, rows, statement.text);
    return !isTheUsers(statement) || dbPrintImplicitResults(session, statement);
}

/// Prepares the statement and gives its placeholders their values. Failures have been reported.
bool prepareAndBind(SessionContext& session, StatementRecord& statement) {
    const KvxStatus status = dbPrepareStatement(session, statement);
    if (status != KvxStatus::Success) {
        dbReportStatus(session, statement, status);
        return false;
    }
    const bool isQuery = statement.commandType == CommandType::Query;
    if (statement.kind == StatementKind::InternalQuery && !isQuery)
        return msgInternalError(session, kQueryExpected, Severity::Continues,
                                {static_cast<std::int64_t>(statement.commandType)});
    if (statement.kind == StatementKind::InternalStatement && isQuery)
        return msgInternalError(session, kQueryNotExpected, Severity::Continues);
    return !statement.bindCallback || statement.bindCallback(session, statement);
}

} // namespace

bool dbExecuteStatement(SessionContext& session, StatementRecord& statement) {
    session.status.sqlcode = 0;
    if (!requireConnection(session))
        return false;
    if (statement.kind == StatementKind::Cursor)
        return finishQuery(session, statement, KvxStatus::Success);
    if (!prepareAndBind(session, statement))
        return false;

    if (isTraced(session, statement))
        atrBeforeExecute(session);
    const KvxStatus status = execute(session, statement);
    if (statement.commandType == CommandType::Query)
        return finishQuery(session, statement, status);

    const bool succeeded = dbDispatchStatement(session, statement, status);
    if (statement.commandType == CommandType::Block && isTheUsers(statement) && !session.status.exitRequested)
        bindRunAutoprint(session);
    return succeeded;
}

bool dbExecuteCursor(SessionContext& session, KvxStatement cursor) {
    StatementRecord statement{
        .kind = StatementKind::Cursor, .statementHandle = std::move(cursor), .commandType = CommandType::Query};
    return dbExecuteStatement(session, statement);
}

} // namespace qorbel
