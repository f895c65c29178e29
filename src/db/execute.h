#pragma once

#include "session/context.h"

#include <string_view>

namespace qorbel {

/// EXECUTE statement: runs one procedural statement as a block, leaving the SQL buffer alone.
bool cmdExecute(SessionContext& session, std::string_view args);

} // namespace qorbel
