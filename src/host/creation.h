// The making of a session. Freeing one takes no code: every record in it frees itself.
#pragma once

#include "qorbel/qorbel.h"
#include "session/context.h"

namespace qorbel {

/// A step of the start-up that can fail. Its value is the code that the report shows.
enum class StartupStep : unsigned {
    Context = 1,
    Qb1Messages = 6,
    Qb2Messages = 7,
    Instance = 13,
    CopyMessages = 15,
};

/// Says on standard error which step failed. It needs neither memory nor a message file.
void sesReportStartupError(StartupStep step);

/// Makes a complete session on `memory`, with every default, and stores it in `instance.session`.
/// Null, after the start-up error report, when that fails.
Owned<SessionContext> sesCreateContext(ApiInstance& instance, Memory memory);

} // namespace qorbel
