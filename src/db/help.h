#pragma once

#include "session/context.h"

#include <string_view>

namespace qorbel {

/// HELP [topic], or ?: shows every topic whose words start with the words given.
bool cmdHelp(SessionContext& session, std::string_view args);

} // namespace qorbel
