// SET ERRORLOGGING {OFF | ON [TABLE [schema.]name] [TRUNCATE] [IDENTIFIER text]}, which takes the rest of the line.
#include "db/connection.h"
#include "db/error_log.h"
#include "db/internal.h"
#include "interp/scanner.h"
#include "interp/scripts.h"
#include "kvx/own_statements.h"
#include "kvx/scope.h"
#include "session/messages.h"
#include "session/text.h"
#include "sysvar/fields.h"
#include "sysvar/special.h"

namespace qorbel {
namespace {

enum class LogOption { Table, Identifier, Truncate, Misplaced };

constexpr KeywordValueEntry<LogOption> kLogOptions[] = {
    {"off", kWholeWord, LogOption::Misplaced}, {"on", kWholeWord, LogOption::Misplaced},
    {"table", kWholeWord, LogOption::Table},   {"file", kWholeWord, LogOption::Misplaced},
    {"identifier", 5, LogOption::Identifier},  {"truncate", 4, LogOption::Truncate},
};

bool isDefaultTable(const ErrorLogState& log) {
    return log.errorLogSchema.empty() && log.errorLogTable == kDefaultErrorLogTable;
}

/// Only the table of our own name is made when it is missing. It is made as part of the pending work, which is the
/// user's to commit.
bool ensureTable(SessionContext& session) {
    if (elogCheckTable(session) ||
        (isDefaultTable(*session.errorLog) &&
         dbExecInternalText(session, own::kCreateErrorLog, StatementKind::InternalStatement)))
        return true;
    return msgError(session, msg::errorLogTableMissing);
}

bool setNamePart(SessionContext& session, ErrorLogOption option, const NamePart& part) {
    const Text name = part.quoted ? lexQuoteIdentifier(part.text, session.memory) : Text(part.text, session.memory);
    return elogSetOption(session, option, name) || msgError(session, msg::errorLoggingBadTable, name);
}

bool setTable(SessionContext& session, std::string_view& text) {
    std::string_view name = strTakeUnquotedWord(text);
    if (name.empty())
        return msgError(session, msg::errorLoggingNeedsTable);
    const auto first = lexReadNamePart(name);
    const bool qualified = first && first->dotFollows;
    const auto table = qualified ? lexReadNamePart(name) : first;
    if (!table || table->dotFollows)
        return msgError(session, msg::errorLoggingUsage);

    session.errorLog->errorLogSchema.clear();
    if ((qualified && !setNamePart(session, ErrorLogOption::Schema, *first)) ||
        !setNamePart(session, ErrorLogOption::Table, *table))
        return false;
    return elogCheckTable(session) || msgError(session, msg::errorLogTableMissing);
}

bool setIdentifier(SessionContext& session, std::string_view& text) {
    const std::string_view given = strSkipSpaces(text);
    if (given.empty())
        return msgError(session, msg::errorLoggingUsage);
    const auto identifier = lexReadArgument(session, text, kAnyLength);
    if (!identifier || !(text.empty() || isSpace(text.front())))
        return msgError(session, msg::errorLoggingBadIdentifier, given);
    return elogSetOption(session, ErrorLogOption::Identifier, *identifier) ||
           msgError(session, msg::errorLoggingIdentifierTooLong, *identifier);
}

/// A word that is no option is reported and passed over.
bool setOption(SessionContext& session, std::string_view& text) {
    const std::string_view start = strSkipSpaces(text);
    const auto* option = lexMatchKeyword(text, kLogOptions);
    switch (option ? option->value : LogOption::Misplaced) {
    case LogOption::Table:
        return setTable(session, text);
    case LogOption::Identifier:
        return setIdentifier(session, text);
    case LogOption::Truncate:
        return ensureTable(session) && (elogTruncateTable(session) || msgError(session, msg::errorLogNotEmptied));
    case LogOption::Misplaced:
        break;
    }
    const ScopedValue loggedIfPossible(session.errorLog->errorLogBusy, !elogCheckTable(session));
    msgError(session, msg::errorLoggingUnknownOption, strFirstWord(start));
    text = strSkipWord(start);
    return true;
}

bool setOptions(SessionContext& session, std::string_view text) {
    // Until the options are in order there is no telling where an error about them could be logged.
    const ScopedValue notLogging(session.errorLog->errorLogBusy, true);
    if (!requireConnection(session))
        return false;
    const bool on = session.settings.errorlogging;
    if (text.empty())
        return !on || ensureTable(session);
    if (!on)
        return msgError(session, msg::errorLoggingOffTakesNoOptions);
    if (std::string_view first = text; !lexMatchKeyword(first, kLogOptions))
        return msgError(session, msg::errorLoggingUsage);
    while (!strSkipSpaces(text).empty()) {
        if (!setOption(session, text))
            return false;
    }
    return ensureTable(session);
}

bool setErrorlogging(SessionContext& session, const SystemVariableEntry& variable, std::string_view& text) {
    if (!sysvSetField(session, variable, text))
        return false;
    const bool accepted = setOptions(session, strSkipSpaces(std::exchange(text, {})));
    if (!accepted || !session.settings.errorlogging)
        elogResetSettings(session);
    else
        session.errorLog->errorLogScript = scrCurrentName(session); // the scripts keep it from now on
    return accepted;
}

Text errorloggingValue(const SessionContext& session, ValueForm) {
    if (!session.settings.errorlogging)
        return Text("is OFF", session.memory);
    const ErrorLogState& log = *session.errorLog;
    Text value = strFormat(session.memory, "is ON TABLE %s%s%s", log.errorLogSchema,
                           log.errorLogSchema.empty() ? "" : ".", log.errorLogTable);
    if (!log.errorLogScript.empty())
        value.append(" FILE ").append(log.errorLogScript);
    if (!log.errorLogIdentifier.empty())
        value.append(" IDENTIFIER ").append(log.errorLogIdentifier);
    return value;
}

} // namespace

const Handlers special::kErrorlogging{.set = setErrorlogging, .value = errorloggingValue};

} // namespace qorbel
