// What the terminal and the spool file get to see of the input: prompts, and the lines read after them.
#pragma once

#include "interp/reader.h"

#include <string_view>

namespace qorbel {

/// Shows the prompt, where the settings call for one. Returns whether the next line counts as prompted.
bool rdrShowPrompt(SessionContext& session, std::string_view prompt);

/// Echoes a prompted line that came from a script, or copies one that was typed to the spool file. Passwords are
/// masked.
void rdrEchoLine(SessionContext& session, std::string_view prompt, std::string_view line, LineKind kind);

} // namespace qorbel
