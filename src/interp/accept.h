// Asking the user for the value of a substitution variable.
#pragma once

#include "session/context.h"

#include <string_view>

namespace qorbel {

/// ACCEPT name [type] [FORMAT model] [DEFAULT text] [PROMPT text | NOPROMPT] [HIDE]: asks until the answer is valid.
bool cmdAccept(SessionContext& session, std::string_view args);

} // namespace qorbel
