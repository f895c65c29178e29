// The commands that set, list and remove substitution variables.
#pragma once

#include "session/context.h"

#include <string_view>

namespace qorbel {

/// DEFINE [name [= value]]: sets a variable, or lists one or all.
bool cmdDefine(SessionContext& session, std::string_view args);

/// UNDEFINE name ...: removes variables. A name that is not defined is passed over.
bool cmdUndefine(SessionContext& session, std::string_view args);

} // namespace qorbel
