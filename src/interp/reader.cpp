#include "interp/reader.h"

#include "db/connection.h"
#include "db/execution.h"
#include "db/transaction.h"
#include "interp/buffer.h"
#include "interp/command_table.h"
#include "interp/dispatcher.h"
#include "interp/exit.h"
#include "interp/host_command.h"
#include "interp/prompt.h"
#include "interp/scanner.h"
#include "interp/scripts.h"
#include "interp/shortcuts.h"
#include "interp/statement_entry.h"
#include "kvx/scope.h"
#include "output/writer.h"
#include "session/messages.h"
#include "session/version.h"

#include <algorithm>
#include <utility>

namespace qorbel {
namespace {

// ---- Prompts ----

/// A prompt's variables are expanded up to the script level `deepestLevel`, and deeper only while ECHO may show it.
Text promptFrom(SessionContext& session, std::string_view setting, std::int32_t deepestLevel) {
    const bool mayShow =
        session.settings.echo || session.reader->savedEcho || session.status.scriptLevel <= deepestLevel;
    if (mayShow && !session.host.webMode && sysvCompatibilityAtLeast(session, {10, 0}))
        return rdrExpandPrompt(session, setting);
    return Text(setting, session.memory);
}

Text entryPrompt(SessionContext& session) {
    if (!session.settings.sqlnumber)
        return promptFrom(session, session.settings.sqlprompt, -1);
    const BufferRecord& buffer = bufCurrent(session);
    const std::size_t number = buffer.currentLine + 1;
    return strFormat(session.memory, "%3d%s ", number, number <= bufLineCount(buffer) ? "i" : " ");
}

// ---- Lines with a meaning of their own ----

bool isBlockTerminator(const SessionContext& session, std::string_view line) {
    return line.starts_with(session.settings.blockterminator) && strTrimRight(line).size() == 1;
}

bool isEndBufToken(const SessionContext& session, std::string_view line) {
    const Text& token = session.settings.endbuftoken;
    return !token.empty() && lexEqualNoCase(line, token);
}

bool isSlash(const SessionContext& session, std::string_view line) {
    return line == "/" || (strSkipSpaces(line) == "/" && sysvCompatibilityAtLeast(session, {9, 0}));
}

void reportRefusedLine(SessionContext& session, InputStatus status) {
    // Nothing runs a refused line, so nothing has looked for a logon in it: it may hold a password all the same.
    session.reader->logonRead = true;
    if (status == InputStatus::TooLong)
        msgError(session, msg::lineTooLong, kLineLimit - 1);
    else if (status == InputStatus::HoldsNul)
        msgError(session, msg::lineHoldsNul);
    else
        msgPrint(session, MessageKind::Continuation, msg::statementLacksScript);
}

// ---- SQL entry ----

/// Goes back to reading commands. False when the statement had lost a line: then none of it is left for "/" to run.
bool endEntry(SessionContext& session) {
    ReaderState& reader = *session.reader;
    reader.readerState = ReaderMode::Command;
    reader.withScanState = {};
    if (!std::exchange(reader.statementDamaged, false))
        return true;
    bufClear(bufCurrent(session));
    cmdNoteFailedStatement(session);
    return false;
}

void runSqlBuffer(SessionContext& session) {
    session.reader->proceduralBlockMode = false;
    // Such a query was entered like a block, but its last semicolon is no part of it.
    if (connIsConnected(session) && std::exchange(session.reader->withProceduralFound, false))
        bufRemoveFinalTerminator(session.sqlBuffer->sqlBufferRecord, session.settings.sqlterminator);
    const auto run = session.host.staticMode || session.host.dynamicMode ? dbRunBufferOrCommit : dbRunSqlBuffer;
    if (endEntry(session) && !run(session))
        cmdNoteFailedStatement(session);
}

/// Adds a line to the statement, and runs the statement if that ends it.
void storeEntryLine(SessionContext& session, std::string_view line) {
    ReaderState& reader = *session.reader;
    BufferRecord& buffer = bufCurrent(session);
    bufInsertInputLine(buffer, line);
    if (reader.proceduralBlockMode)
        return;
    reader.withProceduralFound = lexIsWithProcedural(reader.withScanState, line);
    if (reader.withProceduralFound || (reader.isCreateCommand && cmdLineStartsBlock(bufText(buffer)))) {
        reader.proceduralBlockMode = true;
    } else if (session.settings.sqlterminator != '\0' && line.ends_with(session.settings.sqlterminator) &&
               bufIsSqlCurrent(session)) {
        bufReplaceInLine(buffer, buffer.currentLine, line.size() - 1, 1, {});
        runSqlBuffer(session);
    }
}

void takePendingLine(SessionContext& session) {
    session.reader->linePending = false;
    storeEntryLine(session, session.reader->pendingLine);
}

void routeEntryLine(SessionContext& session, std::string_view line) {
    const bool keepsBlankLines = session.reader->proceduralBlockMode || session.settings.sqlblanklines;
    if (isEndBufToken(session, line) || isSlash(session, line))
        runSqlBuffer(session);
    else if (line.empty() ? !keepsBlankLines : isBlockTerminator(session, line))
        endEntry(session);
    else if (rdrHasSqlPrefix(session, line))
        rdrRunCommand(session, line);
    else
        storeEntryLine(session, line);
}

/// The end of a caller's text ends its last statement. The program's own input may have been cut short, so there the
/// statement is not run.
void endInputInsideStatement(SessionContext& session) {
    if (session.status.exitRequested)
        return;
    if (session.scripts->baseText) {
        runSqlBuffer(session);
    } else if (bufLineCount(bufCurrent(session)) > 0) {
        outFlush(session);
        kvxFileWrite(stderr, msgFormat(session, msg::statementNotFinished).insert(0, "qorbel: "));
        cmdNoteFailedStatement(session);
    }
}

bool processEntryLine(SessionContext& session) {
    Text& line = session.reader->inputLine;
    const InputStatus status = rdrReadLine(session, entryPrompt(session), line, kLineLimit, LineKind::Statement);
    if (status == InputStatus::EndOfInput) {
        endInputInsideStatement(session);
        return false;
    }
    if (status == InputStatus::Ok) {
        routeEntryLine(session, line);
    } else if (status != InputStatus::Interrupted) {
        session.reader->statementDamaged = true;
        reportRefusedLine(session, status);
        storeEntryLine(session, line);
    }
    return true;
}

// ---- Commands ----

bool continuesOnNextLine(std::string_view line) {
    return line.ends_with('-') && !strSkipSpaces(line).starts_with("--");
}

/// Reads a command into `commandLine`, with a blank in place of each minus sign that continues it. A command with a
/// refused line is read to its end too, and the first refusal is the result.
InputStatus readCommand(SessionContext& session) {
    Text& line = session.reader->inputLine;
    Text& command = session.reader->commandLine;
    command.clear();
    command.reserve(kLineLimit);
    InputStatus result = InputStatus::Ok;
    for (Text prompt = promptFrom(session, session.settings.sqlprompt, 0);;
         prompt = promptFrom(session, session.settings.sqlcontinue, -1)) {
        const InputStatus status = rdrReadLine(session, prompt, line, kLineLimit - command.size());
        if (status == InputStatus::EndOfInput || status == InputStatus::Interrupted)
            return status;
        if (result == InputStatus::Ok)
            result = status;
        memReserveWiped(command, command.size() + line.size());
        command += line;
        if (!continuesOnNextLine(line))
            return result;
        command.resize(std::min(command.size(), kLineLimit));
        command.back() = ' ';
    }
}

/// The lines behind a refused command belong to it if it opens a statement or a comment; they must not be taken for
/// commands.
void passOverRefusedCommand(SessionContext& session, std::string_view line) {
    line = lexSkipSpacesAndComments(line.substr(rdrHasSqlPrefix(session, line) ? 1 : 0));
    std::string_view args = line;
    const CommandEntry* command = cmdLookupIndex(args);
    if (!command)
        return;
    if (command->has(CommandFlags::Comment)) {
        cmdCommentBlock(session, command->name);
    } else if (command->has(CommandFlags::Document)) {
        cmdDocument(session, {});
    } else if (cmdBeginsStatement(*command)) {
        cmdBeginStatement(session, command->has(CommandFlags::Block));
        session.reader->isCreateCommand = command->has(CommandFlags::Create);
        session.reader->statementDamaged = true;
        storeEntryLine(session, line);
    }
}

void routeCommand(SessionContext& session, std::string_view line) {
    const std::string_view start = strSkipSpaces(line);
    if (start.empty() || isBlockTerminator(session, line) || isEndBufToken(session, line))
        return;
    if (start.front() == kHostCommandChar)
        rdrRunHostShortcut(session, start);
    else
        rdrRunCommand(session, line);
}

bool processCommand(SessionContext& session) {
    const InputStatus status = readCommand(session);
    if (status == InputStatus::Ok) {
        routeCommand(session, session.reader->commandLine);
    } else if (status == InputStatus::TooLong || status == InputStatus::HoldsNul) {
        reportRefusedLine(session, status);
        passOverRefusedCommand(session, session.reader->commandLine);
    }
    return status != InputStatus::EndOfInput;
}

/// Leaves no copy of a line that held a logon in the buffers that it passed through, whichever way its command ended.
void wipeLogonTraces(SessionContext& session) {
    ReaderState& reader = *session.reader;
    if (!std::exchange(reader.logonRead, false))
        return;
    for (Text* text : {&reader.rawLine, &reader.inputLine, &reader.commandLine})
        memWipe(*text);
    rdrWipeConsumedInput(session);
}

} // namespace

bool rdrProcessNextLine(SessionContext& session) {
    session.status.endOfInput = false;
    if (sesInterrupted(session))
        return true;
    const ScopeExit wipe([&] { wipeLogonTraces(session); });
    bool more = true;
    if (session.reader->linePending)
        takePendingLine(session);
    else if (session.reader->readerState == ReaderMode::SqlEntry)
        more = processEntryLine(session);
    else
        more = processCommand(session);
    return more && !session.status.exitRequested;
}

bool rdrHasSqlPrefix(const SessionContext& session, std::string_view line) {
    return !session.host.webMode && session.settings.sqlprefix != '\0' && line.starts_with(session.settings.sqlprefix);
}

void rdrRunCommand(SessionContext& session, std::string_view line) {
    cmdDispatchLine(session, line.substr(rdrHasSqlPrefix(session, line) ? 1 : 0));
    if (std::exchange(session.reader->runBufferPending, false) && !session.status.exitRequested)
        runSqlBuffer(session);
}

bool rdrRunQueuedStatement(SessionContext& session) {
    ReaderState& reader = *session.reader;
    if (std::exchange(reader.runBufferPending, false))
        runSqlBuffer(session);
    if (!reader.linePending)
        return true;
    takePendingLine(session);
    return reader.readerState == ReaderMode::Command;
}

void rdrAbandonInput(SessionContext& session) {
    session.reader->linePending = false;
    session.reader->runBufferPending = false;
    endEntry(session);
    scrEndAllScripts(session);
}

} // namespace qorbel
