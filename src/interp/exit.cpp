/*
 * Ends the session with a status, and stores and runs what is to happen when a statement or the
 * system fails. cmdWhenever keeps each action as text in `session.status`, and
 * cmdRunWheneverAction later runs such a text, sending EXIT back through the dispatcher to
 * cmdExit. cmdNoteFailedStatement leaves a mark in `failureOwed`, which cmdExit takes up and
 * clears, so that a failure isn't hidden behind a status of success.
 */
#include "interp/exit.h"

#include "db/bind_variables.h"
#include "db/connection.h"
#include "db/transaction.h"
#include "db/typed_value.h"
#include "interp/dispatcher.h"
#include "interp/reader.h"
#include "interp/scanner.h"
#include "interp/variables.h"
#include "kvx/scope.h"
#include "session/exit.h"

#include <utility>

namespace qorbel {
namespace {

constexpr std::int32_t kSuccess = 0;
constexpr std::int32_t kFailure = 1;
constexpr std::int32_t kWarning = 2;

constexpr std::size_t kMaxStatusLength = 29;
constexpr std::string_view kStatusFormat = "9999999990";
constexpr std::size_t kMaxActionLength = 99;

constexpr KeywordValueEntry<std::int32_t> kStatusWords[] = {
    {"success", kWholeWord, kSuccess}, {"failure", kWholeWord, kFailure}, {"warning", kWholeWord, kWarning}};

enum class Ending { Commit, Rollback };

constexpr KeywordValueEntry<Ending> kEndings[] = {{"commit", kWholeWord, Ending::Commit},
                                                  {"rollback", kWholeWord, Ending::Rollback}};

// ---- EXIT ----

bool startsWithInteger(std::string_view text) {
    // The parser advances its argument, but `text` is a copy here, so the caller's view stays
    // where it was.
    return strParseInteger(text).has_value();
}

/// The whole part of a number. Nothing, after a message that names `source`, for any other text.
std::optional<std::int32_t> statusOfText(SessionContext& session, std::string_view text, std::string_view source) {
    const std::optional<float> number = startsWithInteger(text) ? kvxFloatFromText(text) : std::nullopt;
    const std::optional<std::int32_t> status = number ? kvxDoubleToInt(*number) : std::nullopt;
    if (!status)
        msgError(session, msg::exitBadStatus, source);
    return status;
}

std::optional<std::int32_t> statusOfVariable(SessionContext& session, const SubstVariable& variable) {
    Text field(session.memory);
    // The variable is turned into text first, so that it passes the same checks as a typed number,
    // with its name as the source in the message.
    dbFormatTypedValue(session, variable, field, kStatusFormat, kMaxSubstValueLength);
    return statusOfText(session, field, variable.name);
}

std::optional<std::int32_t> statusOfBindVariable(SessionContext& session, std::string_view name) {
    const BindInteger bound = bindValueAsInt(session, name);
    if (bound.outcome == BindInteger::Outcome::NotANumber)
        msgError(session, msg::exitBindNotNumber);
    return bound.outcome == BindInteger::Outcome::Converted ? std::optional(bound.value) : std::nullopt;
}

// Reads one status and moves `args` behind it. The order matters: a substitution variable is
// looked up before the status words, so a variable named `success` wins over the word.
std::optional<std::int32_t> readStatus(SessionContext& session, std::string_view& args) {
    if (startsWithInteger(args)) {
        const std::optional<Text> word = lexReadArgument(session, args, kMaxStatusLength);
        return word ? statusOfText(session, *word, *word) : std::nullopt;
    }
    if (args.starts_with(':'))
        return statusOfBindVariable(session, lexNextToken(args));
    // The name is scanned on a copy. If no such variable exists, `args` still begins with the word
    // for the keyword match below.
    std::string_view rest = args;
    if (const SubstVariable* variable = substFindVariable(session, substScanName(session, rest))) {
        args = rest;
        return statusOfVariable(session, *variable);
    }
    if (const auto* word = lexMatchKeyword(args, kStatusWords))
        return word->value;
    msgError(session, msg::exitBadStatus, args);
    return std::nullopt;
}

/// The status that a well-formed EXIT asks for.
std::optional<std::int32_t> parseExit(SessionContext& session, std::string_view args) {
    std::optional<std::int32_t> status = kSuccess;
    // COMMIT or ROLLBACK may stand alone or behind the status, but not before it. `rollback` gives
    // 0 and `3 rollback` gives 3, while `rollback 3` leaves `3` unread and counts as malformed.
    if (!args.empty() && !lexMatchKeyword(args, kEndings)) {
        status = readStatus(session, args);
        lexMatchKeyword(args, kEndings);
    }
    return args.empty() ? status : std::nullopt;
}

/// The first COMMIT or ROLLBACK among the words decides, however malformed the rest is.
Ending endingOf(const SessionContext& session, std::string_view args) {
    // The setting counts only when EXIT has no words at all; with words but no ending among them,
    // the result is Commit.
    if (args.empty())
        return session.settings.exitcommit ? Ending::Commit : Ending::Rollback;
    for (; !args.empty(); args = strSkipWord(args)) {
        if (const auto* ending = lexMatchKeyword(args, kEndings))
            return ending->value;
    }
    return Ending::Commit;
}

// ---- WHENEVER ----

struct Condition {
    // `keyword` includes the command's own name, and `action` points to the member of RunStatus
    // that the clause sets. This lets cmdWhenever handle both conditions with the same code.
    std::string_view keyword;
    unsigned minAbbrev;
    Text RunStatus::*action;
    MessageFor<> usage[3];
};

constexpr Condition kConditions[] = {
    {"whenever sqlerror",
     kWholeWord,
     &RunStatus::wheneverSqlError,
     {msg::wheneverSqlErrorUsage, msg::wheneverSqlErrorUsageExit, msg::wheneverSqlErrorUsageContinue}},
    {"whenever oserror",
     kWholeWord,
     &RunStatus::wheneverOsError,
     {msg::wheneverOsErrorUsage, msg::wheneverOsErrorUsageExit, msg::wheneverOsErrorUsageContinue}},
};

// Actions that promise a failing status. They are compared with the stored text, which still
// begins with EXIT.
constexpr KeywordEntry kFailingActions[] = {{"exit failure"}, {"exit sql.sqlcode"}};

/// The text to store for a clause: the EXIT command, "commit", "rollback" or none. Nothing when it is malformed.
std::optional<std::string_view> cmdWheneverParse(std::string_view clause) {
    // What follows EXIT isn't checked here. It is parsed when the action runs, so a bad status
    // shows up only then.
    if (lexMatchAbbreviation(clause, "exit", kWholeWord) > 0)
        return kvxNlsCutBytes(clause, kMaxActionLength);
    if (!lexSkipKeyword(clause, "continue"))
        return std::nullopt;
    if (const auto* ending = lexMatchKeyword(clause, kEndings))
        return ending->keyword;
    // CONTINUE alone and CONTINUE NONE both store an empty text, which differs from the missing
    // result of a malformed clause.
    if (clause.empty() || lexSkipKeyword(clause, "none"))
        return std::string_view();
    return std::nullopt;
}

} // namespace

bool cmdExit(SessionContext& session, std::string_view args) {
    session.status.exitRequested = true;
    session.status.endOfInput = false;
    args = strTrim(args);
    const std::optional<std::int32_t> status = parseExit(session, args);
    // A malformed EXIT still ends the session: the usage is shown, and the status becomes kFailure
    // further down.
    if (!status) {
        msgInfo(session, msg::exitUsage);
        msgPrint(session, MessageKind::Continuation, msg::exitUsageStatus);
    }
    // Only a rollback is carried out here. Feedback is set to 0 for its duration, and ScopedValue
    // restores it at the end of the block.
    if (endingOf(session, args) == Ending::Rollback && connIsConnected(session)) {
        const ScopedValue quiet(session.settings.feedback, 0U);
        cmdRollback(session, {});
    }
    // The exchange stands on the left so that it is evaluated, and the mark cleared, even when
    // `workLost` is set.
    const bool owesFailure = std::exchange(session.reader->failureOwed, false) || session.status.workLost;
    // Only a status of success is overridden. With a failure owed, `EXIT` ends with 1, but `EXIT
    // 5` keeps 5 and `EXIT WARNING` keeps 2.
    const bool hidesFailure = owesFailure && status == kSuccess;
    session.status.exitStatus = static_cast<std::uint32_t>(hidesFailure ? kFailure : status.value_or(kFailure));
    sesExit(session);
    return true;
}

bool cmdWhenever(SessionContext& session, std::string_view line) {
    // The match needs the line with the word WHENEVER still in it, so the command's table row must
    // carry the WholeLine flag.
    const Condition* condition = lexMatchKeyword(line, kConditions);
    if (!condition)
        return cmdReportInvalidOption(session);
    // The stored action is replaced only by a well-formed clause; after a usage message the
    // earlier one remains in force.
    if (const std::optional<std::string_view> action = cmdWheneverParse(strSkipSpaces(line))) {
        session.status.*condition->action = *action;
        return true;
    }
    msgInfo(session, condition->usage[0]);
    msgPrint(session, MessageKind::Continuation, condition->usage[1]);
    msgPrint(session, MessageKind::Continuation, condition->usage[2]);
    return false;
}

void cmdNoteFailedStatement(SessionContext& session) {
    // Matching advances this view, not the stored text, which is needed again when the action
    // runs.
    std::string_view action = session.status.wheneverSqlError;
    if (!lexMatchKeyword(action, kFailingActions))
        return;
    // Without this mark, `exit sql.sqlcode` could still end with success if the code it reads is
    // 0.
    session.reader->failureOwed = true;
    session.status.exitStatus = kFailure;
}

void cmdRunWheneverAction(SessionContext& session, std::string_view action) {
    // Only the copy is advanced by the match, so the dispatcher gets the whole action. COMMIT and
    // ROLLBACK need a connection, and the commit is confirmed only when it succeeded and feedback
    // is on.
    std::string_view rest = action;
    const auto* ending = lexMatchKeyword(rest, kEndings);
    // As statements, these two would take the place of the failed one in the SQL buffer.
    if (!ending)
        cmdDispatchLine(session, action);
    else if (!requireConnection(session))
        return;
    else if (ending->value == Ending::Rollback)
        cmdRollback(session, {});
    else if (dbCommitSilently(session) && session.settings.feedback > 0)
        msgInfo(session, msg::committed);
}

} // namespace qorbel
