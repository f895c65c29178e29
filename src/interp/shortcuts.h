// The lines that stand for START and HOST without naming them. They do not pass through the dispatcher.
#pragma once

#include "session/context.h"

#include <string_view>

namespace qorbel {

enum class ShortcutResult { Done, Failed, TooLong };

/// Runs a line that begins with @ or @@.
ShortcutResult rdrRunStartShortcut(SessionContext& session, std::string_view line);

/// Runs a line that begins with the host-command character.
void rdrRunHostShortcut(SessionContext& session, std::string_view line);

} // namespace qorbel
