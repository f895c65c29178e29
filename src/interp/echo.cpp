/*
 * Writes prompts, and shows the lines read after them on the terminal or in the spool file.
 * rdrShowPrompt comes before a line is read and rdrEchoLine after it. Both tell script input from
 * base input by `scriptLevel`, which is negative at the base. Every line passes through
 * withoutPasswords before it is written.
 */
#include "interp/echo.h"

#include "interp/password_mask.h"
#include "kvx/text.h"
#include "output/writer.h"
#include "session/language.h"

namespace qorbel {
namespace {

constexpr std::size_t kTabWidth = 8;
constexpr std::string_view kClockFormat = "HH24:MI:SS";

// The column, counted from the last tab stop, at which text behind the prompt begins. A prompt
// five columns wide gives 5, and one of nine columns gives 1.
std::size_t columnsBehindTabStop(SessionContext& session, std::string_view prompt) {
    Text expanded(session.memory);
    kvxStrTabsToBlanks(expanded, prompt);
    return kvxNlsWidth(expanded) % kTabWidth;
}

/// Writes a script's line so that behind the prompt it looks as it does in its file.
void writeBehindPrompt(SessionContext& session, std::string_view prompt, std::string_view line) {
    Text shown(session.memory);
    // The line is expanded on its own, so its tab stops count from its first column. Compressing
    // it again needs the prompt's offset, or the new tabs would land on other columns.
    kvxStrTabsToBlanks(shown, line);
    if (session.settings.tab) {
        Text compressed(session.memory);
        kvxStrBlanksToTabs(compressed, shown, columnsBehindTabStop(session, prompt));
        shown = std::move(compressed);
    }
    outPrintLine(session, shown);
}

Text withoutPasswords(SessionContext& session, std::string_view line, LineKind kind) {
    if (kind == LineKind::Logon)
        return maskLogon(session, line);
    if (kind == LineKind::Command)
        return maskCommand(session, session.reader->commandLine, line);
    // A command may follow the end of the comment.
    if (kind == LineKind::Comment)
        return maskCommand(session, "/*", line);
    if (rdrHasSqlPrefix(session, line))
        return maskCommand(session, {}, line);
    // Only text that matched none of the cases above is shown as it was read.
    return Text(line, session.memory);
}

} // namespace

bool rdrShowPrompt(SessionContext& session, std::string_view prompt) {
    const bool atBaseInput = session.status.scriptLevel < 0;
    if (session.host.silent) {
        if (atBaseInput)
            outFlush(session);
        return false;
    }
    // In library mode the line counts as prompted although nothing is written here.
    if (session.host.libraryMode)
        return true;
    if (!atBaseInput && !session.settings.echo)
        return false;
    if (const std::optional<Text> clock =
            session.settings.time ? strFormatCurrentDate(session, kClockFormat) : std::nullopt)
        outWrite(session, OutputStream::Prompt, "%s %s", *clock, prompt);
    else
        outWrite(session, OutputStream::Prompt, prompt);
    if (session.settings.flush)
        outFlush(session);
    return true;
}

void rdrEchoLine(SessionContext& session, std::string_view prompt, std::string_view line, LineKind kind) {
    // In library mode the ECHO setting alone decides. Otherwise a line from any script level is
    // echoed, and a typed one goes at most to the spool file.
    const bool echoed = session.host.libraryMode ? session.settings.echo : session.status.scriptLevel >= 0;
    if (echoed)
        writeBehindPrompt(session, prompt, withoutPasswords(session, line, kind));
    else if (outIsSpooling(session))
        outCopyToSpool(session, withoutPasswords(session, line, kind));
    if (!session.host.webMode || session.settings.echo)
        outLineBreak(session);
}

} // namespace qorbel
