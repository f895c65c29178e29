// Other programs, run for the user: shell commands and the editor.
#pragma once

#include "session/context.h"

#include <optional>
#include <string_view>

namespace qorbel {

/// A line that starts with this character runs HOST.
inline constexpr char kHostCommandChar = '$';

/// Runs a shell command, or an interactive shell for an empty text, and leaves its outcome in `_RC`. One leading host
/// character is dropped. True when the command ran, whatever its exit code.
bool osRunHostCommand(SessionContext& session, std::string_view command);

/// $VISUAL, else $EDITOR, else vi.
std::string_view osDefaultEditor();

/// The host command that edits a file. The editor is a command text; the file name is quoted, so that the shell takes
/// it as one word. Nothing when the command would be longer than a command line.
std::optional<Text> osBuildEditorCommand(SessionContext& session, std::string_view editor, std::string_view fileName);

} // namespace qorbel
