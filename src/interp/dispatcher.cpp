#include "interp/dispatcher.h"

#include "interp/buffer.h"
#include "interp/editing.h"
#include "interp/exit.h"
#include "interp/reader.h"
#include "interp/restrictions.h"
#include "interp/scanner.h"
#include "interp/statement_entry.h"
#include "interp/substitution.h"
#include "kvx/scope.h"
#include "output/writer.h"
#include "session/messages.h"

#include <algorithm>

namespace qorbel {
namespace {

constexpr unsigned kMaxCommandDepth = 20;
constexpr unsigned kUnknownCommandsBeforeHint = 4;
constexpr std::size_t kShownColumns = 10;

using TextMessage = MessageFor<std::string_view>;

/// Reports a command by its first few columns: with `whole` when those are all of it, else with `start`.
void reportByStart(SessionContext& session, std::string_view text, TextMessage whole, TextMessage start) {
    const std::string_view shown = strCopyByDisplayWidth(text, kShownColumns);
    msgError(session, shown.size() == text.size() ? whole : start, shown);
}

DispatchResult reportUnknownCommand(SessionContext& session, std::string_view text) {
    const bool web = session.host.webMode;
    if (text.empty() && session.settings.sqlterminator != '\0')
        text = {&session.settings.sqlterminator, 1};
    if (web)
        reportByStart(session, text, msg::commandNotAllowedHere, msg::commandNotAllowedHereStart);
    else
        reportByStart(session, text, msg::unknownCommand, msg::unknownCommandStart);
    unsigned& count = session.commandTableState->unknownCommandCount;
    if (++count == kUnknownCommandsBeforeHint) {
        count = 0;
        msgError(session, web ? msg::tryHelpOnWeb : msg::tryHelp);
    }
    return DispatchResult::UnknownCommand;
}

/// A text that is no command may be a line number: alone it lists that line, with a text it replaces it.
DispatchResult runUnknownWord(SessionContext& session, std::string_view text) {
    if (session.host.webMode)
        return reportUnknownCommand(session, text);
    std::string_view rest = text;
    const std::optional<std::int32_t> number = strParseInteger(rest);
    if (strSkipSpaces(rest).empty()) {
        if (!cmdCheckAllowed(session, "list"))
            return DispatchResult::Refused;
        cmdList(session, text);
    } else if (number && isSpace(rest.front())) {
        bufReplaceLine(bufCurrent(session), rest.substr(1), *number);
    } else {
        return reportUnknownCommand(session, text);
    }
    return DispatchResult::Done;
}

/// `text` is the command with the white space before it, and its name ends at `nameEnd`.
void callHandler(SessionContext& session, const CommandEntry& command, std::string_view text, std::size_t nameEnd) {
    if (!command.has(CommandFlags::WholeLine)) {
        text.remove_prefix(std::min(nameEnd, text.size()));
        const bool dropsOne = command.has(CommandFlags::KeepBlanks) && !text.empty() && isSpace(text.front());
        text = dropsOne ? text.substr(1) : strSkipSpaces(text);
    }
    session.commandTableState->commandName = command.name;
    outFlush(session);
    command.handler(session, text);
}

/// A command may grow by a tenth of its line, and in any case to the length of a line.
std::size_t expansionLimit(std::string_view line) {
    return std::max(line.size() + (line.size() + 2) / 10 + 1, kLineLimit);
}

void substituteAndCall(SessionContext& session, const CommandEntry& command, std::string_view text,
                       std::size_t nameEnd) {
    Text expanded(session.memory);
    const ScopeExit wipe([&] { memWipe(expanded); });
    expanded.reserve(expansionLimit(text));
    const Expansion expansion = substExpandLine(session, text, expanded, expansionLimit(text));
    if (expansion == Expansion::Overflow) {
        reportByStart(session, text, msg::expansionTooLong, msg::expansionTooLongStart);
        msgPrint(session, MessageKind::Continuation, msg::commandNotRun);
    } else if (expansion != Expansion::Abandoned) {
        callHandler(session, command, expanded, nameEnd);
    }
}

/// Only one statement can wait for the reader. One that an earlier command of the line has queued is run before
/// another takes its place, and before a typed EXIT would lose it.
bool makeWayFor(SessionContext& session, const CommandEntry& command) {
    // The interrupt that made a statement fail must not hold back its WHENEVER action.
    if (command.handler == cmdExit && sesInterrupted(session))
        return true;
    if (command.handler == cmdExit && session.commandTableState->commandDepth == 1)
        rdrRunQueuedStatement(session);
    else if (cmdBeginsStatement(command) && !rdrRunQueuedStatement(session))
        return msgError(session, msg::statementStillOpen);
    return !sesMustStop(session);
}

bool mayRun(SessionContext& session, const CommandEntry& command) {
    if (!cmdCheckAllowed(session, command))
        return false;
    return command.handler != cmdRun || cmdCheckAllowed(session, bufText(bufCurrent(session)));
}

/// Takes a final SQLTERMINATOR off a command, and says whether there was one.
bool removeTerminator(const SessionContext& session, std::string_view& piece) {
    const std::string_view trimmed = strTrimRight(piece);
    if (session.settings.sqlterminator == '\0' || !trimmed.ends_with(session.settings.sqlterminator))
        return false;
    piece = trimmed.substr(0, trimmed.size() - 1);
    return true;
}

/// Runs one command. Nothing when the rest of its line is to be run too.
std::optional<DispatchResult> runPiece(SessionContext& session, std::string_view piece) {
    if (session.settings.sqlterminator != '\0' && strSkipSpaces(piece).empty())
        return std::nullopt;
    const bool terminated = removeTerminator(session, piece);
    const std::string_view text = strSkipSpaces(piece);
    std::string_view args = text;
    const CommandEntry* command = cmdLookupIndex(args);
    if (!command)
        return runUnknownWord(session, text);
    session.commandTableState->unknownCommandCount = 0;
    if (!mayRun(session, *command) || !makeWayFor(session, *command))
        return DispatchResult::Refused;

    session.reader->logonRead = session.reader->logonRead || command->has(CommandFlags::Logon);
    session.commandTableState->pieceTerminated = terminated;
    session.reader->isCreateCommand = command->has(CommandFlags::Create);
    if (command->has(CommandFlags::Substitute) && substMayChange(session, text))
        substituteAndCall(session, *command, text, text.size() - args.size());
    else
        callHandler(session, *command, piece, piece.size() - args.size());
    return std::nullopt;
}

} // namespace

DispatchResult cmdDispatchLine(SessionContext& session, std::string_view line) {
    CommandTableState& state = *session.commandTableState;
    if (state.commandDepth >= kMaxCommandDepth) {
        msgError(session, msg::commandsNestedTooDeep);
        return DispatchResult::Refused;
    }
    const ScopedValue outermost(state.outermostLine, state.commandDepth == 0 ? line : state.outermostLine);
    const ScopedValue depth(state.commandDepth, state.commandDepth + 1);
    const char separator = session.settings.cmdsep;
    do {
        const bool splits = separator != '\0' && bufIsSqlCurrent(session);
        const std::string_view piece = splits ? lexSplitAtChar(line, separator) : std::exchange(line, {});
        if (const std::optional<DispatchResult> result = runPiece(session, piece))
            return *result;
    } while (!line.empty() && !sesMustStop(session));
    return DispatchResult::Done;
}

std::string_view cmdCurrentLine(const SessionContext& session) {
    return session.commandTableState->outermostLine;
}

bool cmdReportInvalidOption(SessionContext& session) {
    return msgError(session, msg::optionNotAvailable);
}

} // namespace qorbel
