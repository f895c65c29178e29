// Media recovery, as STARTUP needs it.
#pragma once

#include "session/context.h"

namespace qorbel {

/// Recovers the whole database without asking for any log. True when that is done, or was not needed.
bool admRecoverForStartup(SessionContext& session);

} // namespace qorbel
