/*
 * Copies printed error lines into a table of the user's database. A failed statement is kept
 * first, the first row of its error takes it, and the rows after that carry kStatementAsAbove
 * until elogEndFailure closes the failure. Statement and error text pass through redaction before
 * insertRow binds them. The shared errorLogBusy flag keeps errors raised by the logging itself
 * from being logged in turn, and an insert that fails switches logging off.
 */
#include "db/error_log.h"

#include "db/connection.h"
#include "db/errors.h"
#include "db/internal.h"
#include "db/redaction.h"
#include "interp/dispatcher.h"
#include "interp/scanner.h"
#include "kvx/own_statements.h"
#include "kvx/scope.h"
#include "session/messages.h"

namespace qorbel {
namespace {

// Counted in bytes: a text of 2499 is accepted and one of 2500 is refused.
constexpr std::size_t kMaxOptionLength = 2499;

Text qualifiedTable(const ErrorLogState& log) {
    return log.errorLogSchema.empty() ? log.errorLogTable : log.errorLogSchema + "." + log.errorLogTable;
}

/// Whether the text is one name and nothing else, and so is safe to put into a statement.
bool isOneName(std::string_view text) {
    // The second quote must be the last character: "my log" passes with its closing quote at 7 of
    // 8 bytes, while "a"b" fails with one at 2. The size test turns away a bare pair of quotes.
    const bool quoted = text.size() > 2 && text.starts_with('"') && text.find('"', 1) == text.size() - 1;
    return quoted || lexIsPlainName(text);
}

/// The text with "?" for each NUL and each byte of no character. A database may refuse those, and they are just what a
/// failed statement may hold.
Text storableText(std::string_view text, Memory memory) {
    Text stored(memory);
    while (!text.empty()) {
        const Character character = kvxNlsFirstChar(text);
        stored += character.code == Character::kInvalid || character.code == 0 ? "?" : text.substr(0, character.bytes);
        text.remove_prefix(character.bytes);
    }
    return stored;
}

/// Says why logging ends, and ends it.
void giveUp(SessionContext& session) {
    const ErrorLogState& log = *session.errorLog;
    // insertRow calls this before its scoped values end, so this is the code of the insert and not
    // of the error being logged.
    if (session.status.sqlcode == kvn::kNoSuchTable)
        msgError(session, msg::errorLogTableGone, log.errorLogTable, log.errorLogSchema);
    else
        msgError(session, msg::errorLogInsertFailed, log.errorLogSchema, log.errorLogTable);
    // Comes after the message, because it clears the schema and replaces the table name that the
    // message shows.
    elogResetSettings(session);
}

/// Inserts a row, leaving no trace in the error that is being reported.
bool insertRow(SessionContext& session, std::string_view errorText, std::string_view statement) {
    ErrorLogState& log = *session.errorLog;
    // Makes elogIsActive false, so a failure of the insert, or the message from giveUp, does not
    // start another insert.
    const ScopedValue busy(log.errorLogBusy, true);
    const ScopedValue sqlcode(session.status.sqlcode, 0);
    const KeptErrors kept(session);

    // A bind variable cannot stand for a table name, so that goes into the text, while the values
    // are bound.
    const Text insert = strFormat(session.memory, own::kInsertErrorLog, qualifiedTable(log));
    const bool inserted = dbExecInternalText(session, insert, StatementKind::InternalStatement,
                                             {{":ZOLELG_USER", session.connection->user},
                                              {":ZOLELG_SCRT", storableText(log.errorLogScript, session.memory)},
                                              {":ZOLELG_IDEN", log.errorLogIdentifier},
                                              {":ZOLELG_ERROR", storableText(errorText, session.memory)},
                                              {":ZOLELG_STMT", storableText(statement, session.memory)}});
    if (!inserted)
        giveUp(session);
    return inserted;
}

} // namespace

bool elogSetOption(SessionContext& session, ErrorLogOption option, std::string_view text) {
    // Only the length is judged here; elogCheckTable judges whether the names can go into a
    // statement.
    if (text.empty() || text.size() > kMaxOptionLength)
        return false;
    ErrorLogState& log = *session.errorLog;
    switch (option) {
    case ErrorLogOption::Schema:
        log.errorLogSchema = text;
        break;
    case ErrorLogOption::Table:
        log.errorLogTable = text;
        break;
    case ErrorLogOption::Identifier:
        log.errorLogIdentifier = text;
        break;
    }
    return true;
}

bool elogCheckTable(SessionContext& session) {
    const ErrorLogState& log = *session.errorLog;
    if (!isOneName(log.errorLogTable) || !(log.errorLogSchema.empty() || isOneName(log.errorLogSchema)))
        return false;
    // The probe may fail, which is an answer here and must not show in SQLCODE.
    const ScopedValue sqlcode(session.status.sqlcode, 0);
    const Text probe = strFormat(session.memory, own::kProbeTable, qualifiedTable(log));
    return dbExecInternalStatement(session, {.text = probe, .quiet = true}).ok;
}

bool elogTruncateTable(SessionContext& session) {
    // A failed DELETE is not to be logged in the table it was meant to empty.
    const ScopedValue busy(session.errorLog->errorLogBusy, true);
    return dbExecInternalText(session, "DELETE FROM " + qualifiedTable(*session.errorLog),
                              StatementKind::InternalStatement);
}

// Leaves errorLogBusy alone: when giveUp calls this, the flag still belongs to the scope in
// insertRow.
void elogResetSettings(SessionContext& session) {
    session.settings.errorlogging = false;
    ErrorLogState& log = *session.errorLog;
    log.errorLogSchema.clear();
    log.errorLogTable = kDefaultErrorLogTable;
    log.errorLogScript.clear();
    log.errorLogIdentifier.clear();
    log.errorLogStatement.clear();
    log.passwords.clear();
}

bool elogIsActive(const SessionContext& session) {
    return session.settings.errorlogging && !session.errorLog->errorLogBusy && connIsConnected(session);
}

bool elogIsLogInsert(const SessionContext& session, std::string_view statement) {
    // The table name counts only from the INSERT INTO onwards, not where it stands before it.
    const std::size_t insert = statement.find("INSERT INTO ");
    return insert != std::string_view::npos &&
           statement.find(session.errorLog->errorLogTable, insert) != std::string_view::npos;
}

void elogKeepStatement(SessionContext& session, std::string_view statement) {
    if (elogIsActive(session))
        session.errorLog->errorLogStatement.assign(statement);
}

void elogEndFailure(SessionContext& session) {
    ErrorLogState& log = *session.errorLog;
    log.errorLogStatement.clear();
    log.passwords.clear();
}

bool elogInsertErrorRow(SessionContext& session, std::string_view errorText, std::string_view statement) {
    if (!elogIsActive(session))
        return true;
    ErrorLogState& log = *session.errorLog;
    // Has to be taken before the clear below. For an error of three lines, the first row gets the
    // kept statement and the other two get "as above".
    const Secret failed(log.errorLogStatement.empty() ? statement : log.errorLogStatement.view(), session.memory);
    log.errorLogStatement.clear();
    // A failed logon may quote the line anywhere, and the statements that PASSWORD runs hold the password.
    if (redactIsLogonLine(cmdCurrentLine(session), session.settings.cmdsep))
        return true;

    // The server's text may quote the statement, on any of its lines.
    const Redacted redacted = redactStatement(failed.view(), session.settings.cmdsep, session.memory);
    // Rows marked "as above" leave the list untouched, so the passwords found in the statement
    // also mask the later lines of its error.
    if (failed.view() != kStatementAsAbove)
        log.passwords = redacted.passwords;
    // Redaction left nothing of a statement that had text, so the row is skipped. That is no
    // failure, hence true; false comes only from an insert that failed.
    if (redacted.shown.empty() && !failed.empty())
        return true;
    return insertRow(session, redactQuotedWords(errorText, log.passwords.view(), session.memory), redacted.shown);
}

} // namespace qorbel
