// Prompts: the reader's, and the PROMPT command.
#pragma once

#include "session/context.h"

#include <string_view>

namespace qorbel {

/// The prompt with each word that names a substitution variable replaced by its value.
Text rdrExpandPrompt(SessionContext& session, std::string_view prompt);

/// PROMPT [text]: writes the text as a line.
bool cmdPrompt(SessionContext& session, std::string_view args);

} // namespace qorbel
