#include "session/os.h"

#include "interp/host_input.h"
#include "interp/reader.h"
#include "interp/variables.h"
#include "kvx/error.h"
#include "kvx/scope.h"
#include "kvx/system.h"
#include "output/writer.h"
#include "session/messages.h"
#include "session/text.h"

#include <array>
#include <cerrno>

namespace qorbel {
namespace {

constexpr std::string_view kShell = "/bin/sh";
constexpr std::string_view kReturnCodeVariable = "_RC";

/// Moves the cursor home and erases the screen.
constexpr std::string_view kClearScreenSequence = "\033[H\033[2J";

constexpr std::size_t kMaxMergedNameLength = 511;

std::uint32_t fail(ReadRequest& request, std::uint32_t status) {
    request.status = status;
    return QORBEL_FAILURE;
}

/// Terminates what was read, and turns its outcome into the callback's.
std::uint32_t deliver(ReadRequest& request, const FileRead& read) {
    request.length = static_cast<std::uint32_t>(read.length);
    if (read.length > 0)
        request.buffer[read.length] = '\0';
    switch (read.status) {
    case FileReadStatus::Truncated:
        return fail(request, QORBEL_READ_TRUNCATED);
    case FileReadStatus::EndOfFile:
        return fail(request, QORBEL_READ_END);
    case FileReadStatus::Failed:
        errno = read.osError;
        return fail(request, QORBEL_READ_OS_ERROR);
    default:
        return QORBEL_SUCCESS;
    }
}

std::uint32_t readHidden(ReadRequest& request, std::size_t room) {
    const FileRead read = kvxSysPrompt({request.prompt, request.promptLength}, request.buffer, room);
    const bool answered = read.status != FileReadStatus::EndOfFile && read.status != FileReadStatus::Failed;
    return answered ? deliver(request, {FileReadStatus::Complete, read.length})
                    : fail(request, QORBEL_READ_PROMPT_FAILED);
}

/// The first of these variables that is set and not empty.
std::string_view environmentOr(std::initializer_list<const char*> names, std::string_view fallback) {
    for (const char* name : names) {
        if (const std::string_view value = kvxSysGetEnv(name).value_or(""); !value.empty())
            return value;
    }
    return fallback;
}

ProcessResult runInShell(std::string_view command) {
    if (command.empty())
        return kvxSysRunProcess(std::array{environmentOr({"SHELL"}, kShell)});
    return kvxSysRunProcess(std::array<std::string_view, 4>{kShell, "-c", "--", command});
}

void reportNotStarted(SessionContext& session, int osError) {
    session.status.oscode = static_cast<std::uint32_t>(osError);
    msgRunWheneverAction(session, WheneverKind::OsError);
    msgError(session, msg::hostCommandFailed);
    substSetVariable(session, kReturnCodeVariable, "Command did not succeed.");
}

void reportLost(SessionContext& session, int osError) {
    outWrite(session, OutputStream::Messages, "Command was not successfull.\n");
    Text reason(session.memory);
    kvxSysErrorText(reason, osError);
    substSetVariable(session, kReturnCodeVariable, reason);
}

bool readPassword(SessionContext& session, MessageId prompt, Secret& answer) {
    std::array<char, kLineLimit + 1> buffer{};
    const ScopeExit wipe([&] { memWipe(buffer.data(), buffer.size()); });
    const HostReply reply = rdrReadAnswer(session, buffer, msgGetText(session, prompt), ReadMode::Hidden);
    answer.assign(reply.text);
    return reply.ok() && !sesInterrupted(session);
}

} // namespace

std::uint32_t osDefaultRead(ApiInstance*, ReadRequest* request) {
    if (request == nullptr)
        return QORBEL_FAILURE;
    request->length = 0;
    const bool hasBuffer = request->buffer != nullptr && request->size > 0;
    if (hasBuffer)
        request->buffer[0] = '\0';
    const std::size_t room = hasBuffer ? request->size - 1 : 0;

    switch (request->mode) {
    case QORBEL_READ_LINE:
        return deliver(*request, kvxFileRead(request->handle, request->buffer, room));
    case QORBEL_READ_HIDDEN:
        return readHidden(*request, room);
    case QORBEL_READ_PAGE_PAUSE:
        return deliver(*request, kvxFileSkipLine(request->handle));
    default:
        return fail(*request, QORBEL_READ_NOT_SUPPORTED);
    }
}

std::uint32_t osDefaultWrite(ApiInstance*, WriteRequest* request) {
    const int osError = kvxFileWrite(request->handle, {request->buffer, request->length});
    if (osError == 0)
        return QORBEL_SUCCESS;
    errno = osError;
    request->status = QORBEL_WRITE_OS_ERROR;
    return QORBEL_FAILURE;
}

bool osRunHostCommand(SessionContext& session, std::string_view command) {
    command = strSkipSpaces(command);
    if (command.starts_with(kHostCommandChar))
        command = strSkipSpaces(command.substr(1));

    // The command writes to the same terminal, and may well read the spool file.
    outFlush(session);
    outFlushSpool(session);
    const ProcessResult result = runInShell(command);
    if (result.outcome == ProcessResult::Outcome::NotStarted) {
        reportNotStarted(session, result.osError);
        return false;
    }
    if (result.outcome == ProcessResult::Outcome::Lost) {
        reportLost(session, result.osError);
        return false;
    }
    substSetVariable(session, kReturnCodeVariable, strFormat(session.memory, "%d", result.exitCode));
    outWrite(session, OutputStream::Messages, "\n");
    return true;
}

void osClearScreen(SessionContext& session) {
    if (!session.host.webMode)
        outWriteHandle(session, stdout, OutputStream::Normal, kClearScreenSequence);
}

std::string_view osDefaultEditor() {
    return environmentOr({"VISUAL", "EDITOR"}, "vi");
}

std::optional<Text> osBuildEditorCommand(SessionContext& session, std::string_view editor, std::string_view fileName) {
    Text command = strFormat(session.memory, "%c%s ", kHostCommandChar, editor);
    // An editor would take such a name for an option, or for a command of its own.
    if (fileName.starts_with('-') || fileName.starts_with('+'))
        command += "./";
    kvxSysQuoteForShell(command, fileName);
    if (command.size() > kLineLimit)
        return std::nullopt;
    return command;
}

MergeResult osMergeFileNames(Text& name, std::string_view defaultName) {
    if (name.empty())
        return MergeResult::Unusable;
    if (name.size() > kMaxMergedNameLength || defaultName.size() > kMaxMergedNameLength)
        return MergeResult::TooLong;
    const FileNameParts defaults = kvxSysFileNameParse(defaultName);
    if (name.ends_with('/'))
        name.append(defaults.base);
    if (!name.starts_with('/'))
        name.insert(0, defaults.directory);
    return MergeResult::Merged;
}

std::optional<PasswordAnswers> osPromptPasswords(SessionContext& session, std::string_view user, bool askForOld) {
    msgInfo(session, msg::changingPassword, user);
    PasswordAnswers answers{session.memory};
    if ((askForOld && !readPassword(session, msg::oldPasswordPrompt, answers.oldPassword)) ||
        !readPassword(session, msg::newPasswordPrompt, answers.newPassword) ||
        !readPassword(session, msg::retypePasswordPrompt, answers.retyped))
        return std::nullopt;
    return answers;
}

void sesCheckUserCancel(SessionContext& session) {
    if (session.status.sqlcode == kvn::kCancelled)
        sesSetInterruptFlag(session);
}

} // namespace qorbel
