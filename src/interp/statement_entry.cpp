#include "interp/statement_entry.h"

#include "interp/buffer.h"
#include "interp/command_table.h"
#include "interp/editing.h"
#include "interp/file_commands.h"
#include "interp/host_command.h"
#include "interp/prompt.h"
#include "interp/reader.h"
#include "interp/restrictions.h"
#include "kvx/scope.h"
#include "session/exit.h"
#include "session/messages.h"
#include "session/text.h"
#include "session/version.h"

#include <algorithm>

namespace qorbel {
namespace {

constexpr std::string_view kDocumentPrompt = "DOC>";
constexpr std::string_view kCommentClose = "*/";
constexpr std::size_t kCommentLineLimit = 2501;

/// The command's text as it was typed, with the SQLTERMINATOR that the dispatcher took off.
void assignAsTyped(const SessionContext& session, Text& text, std::string_view line) {
    text = line;
    if (session.commandTableState->pieceTerminated)
        text += session.settings.sqlterminator;
    text.resize(strTrimRight(text).size());
}

bool queueStatement(SessionContext& session, std::string_view line, bool block) {
    cmdBeginStatement(session, block);
    assignAsTyped(session, session.reader->pendingLine, line);
    session.reader->linePending = true;
    return true;
}

/// Reads lines into `line` until one is the last of a comment. False when the input ends, or is interrupted, first.
bool readCommentUntil(SessionContext& session, std::string_view prompt, Text& line, bool (*isLast)(std::string_view)) {
    for (;;) {
        const InputStatus status = rdrReadLine(session, prompt, line, kCommentLineLimit, LineKind::Comment);
        if (status == InputStatus::EndOfInput)
            sesExit(session);
        if (status == InputStatus::EndOfInput || status == InputStatus::Interrupted)
            return false;
        if (status != InputStatus::TooLong && isLast(line))
            break;
    }
    std::replace(line.begin(), line.end(), '\0', ' ');
    return true;
}

bool closesComment(std::string_view line) {
    return line.find(kCommentClose) != std::string_view::npos;
}

bool readToCommentClose(SessionContext& session, Text& line) {
    if (session.host.webMode || sysvCompatibilityAtLeast(session, {10, 0}))
        return readCommentUntil(session, rdrExpandPrompt(session, session.settings.sqlprompt), line, closesComment);
    const ScopedValue echo(session.settings.echo, session.settings.document);
    return readCommentUntil(session, kDocumentPrompt, line, closesComment);
}

} // namespace

void cmdBeginStatement(SessionContext& session, bool block) {
    bufClear(bufSelectSql(session));
    ReaderState& reader = *session.reader;
    reader.readerState = ReaderMode::SqlEntry;
    reader.proceduralBlockMode = block;
    reader.withProceduralFound = false;
    reader.withScanState = {};
    reader.statementDamaged = false;
}

bool cmdSqlStatement(SessionContext& session, std::string_view line) {
    return queueStatement(session, line, false);
}

bool cmdProceduralBlock(SessionContext& session, std::string_view line) {
    return queueStatement(session, line, true);
}

bool cmdRun(SessionContext& session, std::string_view /*args*/) {
    if (bufLineCount(bufSelectSql(session)) == 0)
        return msgError(session, msg::runEmptyBuffer);
    if (session.commandTableState->commandName != "/")
        cmdList(session, {});
    session.reader->runBufferPending = true;
    return true;
}

bool cmdCommentBlock(SessionContext& session, std::string_view line) {
    Text text(session.memory);
    const ScopeExit wipe([&] { memWipe(text); });
    assignAsTyped(session, text, strSkipSpaces(line).substr(std::string_view("/*").size()));
    if (!closesComment(text) && !readToCommentClose(session, text))
        return true;
    const std::string_view rest = std::string_view(text).substr(text.find(kCommentClose) + kCommentClose.size());
    if (rest.empty())
        return true;
    if (rest.front() != kHostCommandChar)
        rdrRunCommand(session, rest);
    else if (cmdCheckHostCharAllowed(session))
        cmdHost(session, rest.substr(1));
    return !session.status.exitRequested;
}

bool cmdDocument(SessionContext& session, std::string_view /*args*/) {
    const ScopedValue echo(session.settings.echo, session.settings.document);
    Text text(session.memory);
    readCommentUntil(session, kDocumentPrompt, text, [](std::string_view line) { return line == "#"; });
    return true;
}

bool cmdRemark(SessionContext& /*session*/, std::string_view /*args*/) {
    return true;
}

bool cmdRunform(SessionContext& session, std::string_view /*args*/) {
    msgError(session, msg::commandNotAvailable, "RUNFORM");
    return true;
}

} // namespace qorbel
