/*
 * Runs shell commands for the user, and chooses the editor and builds the command that starts it.
 * A run flushes the session's output, starts a shell and leaves in `_RC` either the exit code or a
 * text that says why there is none. The editor command is only put together here; it starts with
 * the host character, which the run strips again.
 */
#include "interp/host_command.h"

#include "interp/reader.h"
#include "interp/variables.h"
#include "kvx/system.h"
#include "output/writer.h"
#include "session/messages.h"
#include "session/text.h"

#include <array>

namespace qorbel {
namespace {

constexpr std::string_view kShell = "/bin/sh";
constexpr std::string_view kReturnCodeVariable = "_RC";

/// The first of these variables that is set and not empty.
std::string_view environmentOr(std::initializer_list<const char*> names, std::string_view fallback) {
    // An unset variable and an empty one count the same, so the search goes on to the next name.
    for (const char* name : names) {
        if (const std::string_view value = kvxSysGetEnv(name).value_or(""); !value.empty())
            return value;
    }
    return fallback;
}

// The user's own SHELL serves only for an interactive shell; a command text goes to the fixed one.
// The "--" keeps a command that starts with "-" from being read as a shell option.
ProcessResult runInShell(std::string_view command) {
    if (command.empty())
        return kvxSysRunProcess(std::array{environmentOr({"SHELL"}, kShell)});
    return kvxSysRunProcess(std::array<std::string_view, 4>{kShell, "-c", "--", command});
}

// The error code is stored first, so that it is in place when the WHENEVER action runs.
void reportNotStarted(SessionContext& session, int osError) {
    session.status.oscode = static_cast<std::uint32_t>(osError);
    msgRunWheneverAction(session, WheneverKind::OsError);
    msgError(session, msg::hostCommandFailed);
    substSetVariable(session, kReturnCodeVariable, "Command did not succeed.");
}

// There is no exit code to store, so `_RC` gets the system's error text. Unlike a command that did
// not start, this runs no WHENEVER action.
void reportLost(SessionContext& session, int osError) {
    outWrite(session, OutputStream::Messages, "Command was not successfull.\n");
    Text reason(session.memory);
    kvxSysErrorText(reason, osError);
    substSetVariable(session, kReturnCodeVariable, reason);
}

} // namespace

bool osRunHostCommand(SessionContext& session, std::string_view command) {
    // "$ ls" becomes "ls", and a lone "$" becomes empty, which opens an interactive shell.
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
    // An exit code of 3 is stored as "3" and still counts as success here.
    substSetVariable(session, kReturnCodeVariable, strFormat(session.memory, "%d", result.exitCode));
    outWrite(session, OutputStream::Messages, "\n");
    return true;
}

std::string_view osDefaultEditor() {
    return environmentOr({"VISUAL", "EDITOR"}, "vi");
}

std::optional<Text> osBuildEditorCommand(SessionContext& session, std::string_view editor, std::string_view fileName) {
    Text command = strFormat(session.memory, "%c%s ", kHostCommandChar, editor);
    // An editor would take such a name for an option, or for a command of its own.
    if (fileName.starts_with('-') || fileName.starts_with('+'))
        command += "./";
    // Only the file name is quoted, so an editor text may carry options of its own. The name
    // "-x.sql" follows the "./" added above and so no longer starts with a dash.
    kvxSysQuoteForShell(command, fileName);
    if (command.size() > kLineLimit)
        return std::nullopt;
    return command;
}

} // namespace qorbel
