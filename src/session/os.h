// The operating-system layer: the default callbacks, HOST, the screen, the editor and password prompts.
#pragma once

#include "qorbel/qorbel.h"
#include "session/context.h"

#include <optional>
#include <string_view>

namespace qorbel {

/// A line that starts with this character runs HOST.
inline constexpr char kHostCommandChar = '$';

/// The stand-alone program's input callback, which also reads script files for an embedded session.
///
/// A line is truncated only when the buffer filled before it ended, and then its rest stays unread. A read broken off
/// by Ctrl-C succeeds with length 0, and the interrupt flag is set. After QORBEL_READ_OS_ERROR, errno says why.
std::uint32_t osDefaultRead(ApiInstance* instance, ReadRequest* request);

/// The stand-alone program's output callback. After QORBEL_WRITE_OS_ERROR, errno says why.
std::uint32_t osDefaultWrite(ApiInstance* instance, WriteRequest* request);

/// Runs a shell command, or an interactive shell for an empty text, and leaves its outcome in `_RC`. One leading host
/// character is dropped. True when the command ran, whatever its exit code.
bool osRunHostCommand(SessionContext& session, std::string_view command);

void osClearScreen(SessionContext& session);

/// $VISUAL, else $EDITOR, else vi.
std::string_view osDefaultEditor();

/// The host command that edits a file. The editor is a command text; the file name is quoted, so that the shell takes
/// it as one word. Nothing when the command would be longer than a command line.
std::optional<Text> osBuildEditorCommand(SessionContext& session, std::string_view editor, std::string_view fileName);

enum class MergeResult { Merged, Unusable, TooLong };

/// Makes a relative `name` relative to the folder of `defaultName`. A name that ends in a folder takes the default's
/// base name, but never its extension.
MergeResult osMergeFileNames(Text& name, std::string_view defaultName);

struct PasswordAnswers {
    Memory memory;
    Secret oldPassword{memory};
    Secret newPassword{memory};
    Secret retyped{memory};
};

/// Asks, without echo, for the old password if wanted and for the new one twice. Nothing when a read fails or the
/// user interrupts.
std::optional<PasswordAnswers> osPromptPasswords(SessionContext& session, std::string_view user, bool askForOld);

/// Asks the running work to stop. Safe on any thread and in a signal handler.
inline void sesSetInterruptFlag(SessionContext& session) {
    session.status.interruptFlag.store(true, std::memory_order_relaxed);
}

/// Sets the interrupt flag when the last server error says that the user cancelled.
void sesCheckUserCancel(SessionContext& session);

} // namespace qorbel
