/*
 * Looks up numbered messages by facility, fills in their arguments, and prints or returns them. A
 * printed message is built in the scratch arena, written to the stream of its kind, and logged
 * last if it is an error. Internal errors take the same path and may then end the session.
 * Operating-system errors are reported only while a WHENEVER OSERROR action is stored, and that
 * action then runs once.
 */
#include "session/messages.h"

#include "db/error_log.h"
#include "interp/dispatcher.h"
#include "interp/exit.h"
#include "kvx/scope.h"
#include "kvx/system.h"
#include "output/writer.h"
#include "session/exit.h"
#include "session/memory.h"
#include "session/message_files.h"
#include "session/text.h"

#include <algorithm>
#include <array>
#include <cerrno>

namespace qorbel {
namespace {

constexpr std::size_t kMaxLoggedBytes = 2499;
constexpr std::size_t kShownOptionColumns = 10;

/// Under MARKUP HTML no line break follows these: they are prompts, stand in a pre element, or begin a line that
/// SHOW ends.
constexpr std::array<MessageId, 7> kWithoutLineBreak{
    msg::connectedTo, msg::disconnectedFrom,         msg::valuePrompt, msg::connectedToIdleInstance, msg::oldSetting,
    msg::newSetting,  msg::connectedToClosedInstance};

// Errors, continuations and confirmations all fall to the default, the Messages stream.
OutputStream streamOf(MessageKind kind) {
    switch (kind) {
    case MessageKind::Information:
    case MessageKind::Warning:
        return OutputStream::Normal;
    case MessageKind::Prompt:
        return OutputStream::Prompt;
    default:
        return OutputStream::Messages;
    }
}

const MessageFile& fileOf(const SessionContext& session, MessageFacility facility) {
    const MessageFileSet& files = *session.messageFiles;
    return facility == MessageFacility::Qb1   ? files.qb1File
           : facility == MessageFacility::Qb2 ? files.qb2File
                                              : files.cpyFile;
}

void appendMessage(Text& out, const SessionContext& session, MessageId id, FormatArguments arguments) {
    const std::optional<std::string_view> text = kvxMsgGet(fileOf(session, id.facility), id.number);
    // A missing text still gives output that names the number, so a caller never prints an empty
    // message by accident.
    if (!text)
        kvxFormat(out, "(the message file has no text for number %d)\n", {id.number});
    else if (arguments.size() == 0)
        out.append(*text);
    else
        kvxFormat(out, *text, arguments);
}

/// Logs the first line of an error, which starts with `prefixSize` bytes of prefix.
void logError(SessionContext& session, std::string_view error, std::size_t prefixSize) {
    // Without a line break, find returns npos and substr takes the whole text.
    const std::string_view firstLine = error.substr(0, error.find('\n'));
    // A first line that holds nothing beyond its prefix adds no row.
    if (firstLine.size() > prefixSize)
        elogInsertErrorRow(session, kvxNlsCutBytes(firstLine, kMaxLoggedBytes), cmdCurrentLine(session));
}

} // namespace

void msgPrintById(SessionContext& session, MessageKind kind, MessageId id, FormatArguments arguments) {
    const ScratchScope scratch(session);
    Text text(scratch.memory());
    if (kind == MessageKind::Error && id.facility == MessageFacility::Qb2)
        kvxFormat(text, "QB2-%04d: ", {id.number});
    // Stays 0 unless this is a Qb2 error. Number 42 gives "QB2-0042: ", so 10. The size later
    // splits the output and tells logError where the message proper begins.
    const std::size_t prefixSize = text.size();
    appendMessage(text, session, id, arguments);

    const bool logged = kind == MessageKind::Error && elogIsActive(session);
    {
        // A failed write may print errors of its own, which must not take this one's place in the log.
        const ScopedValue busy(session.errorLog->errorLogBusy, session.errorLog->errorLogBusy || logged);
        outWrite(session, streamOf(kind), std::string_view(text).substr(0, prefixSize));
        outWrite(session, streamOf(kind), std::string_view(text).substr(prefixSize));
        if (std::find(kWithoutLineBreak.begin(), kWithoutLineBreak.end(), id) == kWithoutLineBreak.end())
            outLineBreak(session);
    }
    // Comes after the block that marks the log busy, so this row is inserted once the message has
    // been written.
    if (logged)
        logError(session, text, prefixSize);
}

Text msgFormatById(SessionContext& session, MessageId id, FormatArguments arguments) {
    // Built in session memory, not in the scratch arena, because the text is returned to the
    // caller.
    Text text(session.memory);
    appendMessage(text, session, id, arguments);
    return text;
}

std::string_view msgGetText(SessionContext& session, MessageId id) {
    return kvxMsgGet(fileOf(session, id.facility), id.number).value_or("");
}

bool msgInternalError(SessionContext& session, std::uint32_t state, Severity severity,
                      std::initializer_list<std::int64_t> numbers) {
    // Starts as zeros, so numbers that were not given print as 0, and those past the third are
    // dropped: {7} shows 7, 0, 0.
    std::array<std::int64_t, 3> shown{};
    std::copy_n(numbers.begin(), std::min(numbers.size(), shown.size()), shown.begin());
    msgError(session, msg::internalError, state, shown[0], shown[1], shown[2]);
    if (severity == Severity::Continues) {
        msgPrint(session, MessageKind::Continuation, msg::internalErrorContinues);
        return false;
    }
    msgPrint(session, MessageKind::Continuation, msg::internalErrorEnds);
    // Must be set before sesExit, which takes the outcome from here and does not return in the
    // stand-alone program. Embedded, it does return, and the caller gets false.
    session.status.exitStatus = kExitFailure;
    sesExit(session);
    return false;
}

std::size_t msgUnknownOption(SessionContext& session, std::string_view command, std::string_view subOption,
                             std::string_view text) {
    const std::string_view word = strFirstWord(text);
    const std::string_view shown = strCopyByDisplayWidth(word, kShownOptionColumns);
    const std::string_view separator = subOption.empty() ? "" : " ";
    // A word that was cut gets the message for the start of an option: twelve plain letters are
    // shown as their first ten, so the two differ.
    msgError(session, shown == word ? msg::unknownOption : msg::unknownOptionStart, command, separator, subOption,
             shown);
    // Leading blanks plus the word: for "  FOO bar" that is 9 - 7 + 3 = 5. The full word counts,
    // even when the message showed only part of it.
    return text.size() - strSkipSpaces(text).size() + word.size();
}

void msgReportOsError(SessionContext& session, int osError) {
    // A call broken off by a signal does not count as a failure. Without a stored action nothing
    // is printed, and oscode keeps its old value.
    if (osError == EINTR || session.status.wheneverOsError.empty())
        return;
    session.status.oscode = static_cast<std::uint32_t>(osError);
    // Zero means there is no system error to describe, but oscode is still set and the action
    // still runs.
    if (osError != 0)
        kvxSysPrintError(msgGetText(session, msg::osErrorLead), osError);
    msgRunWheneverAction(session, WheneverKind::OsError);
}

void msgRunWheneverAction(SessionContext& session, WheneverKind kind) {
    Text action(session.memory);
    // Taking the action out before it runs leaves the stored one empty, so an error inside the
    // action does not start it again.
    action.swap(kind == WheneverKind::SqlError ? session.status.wheneverSqlError : session.status.wheneverOsError);
    if (!action.empty())
        cmdRunWheneverAction(session, action);
}

} // namespace qorbel
