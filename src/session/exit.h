// The end of a session's work. This is a call upward: src/host/ carries it out.
#pragma once

#include "session/context.h"

namespace qorbel {

inline constexpr std::uint32_t kExitFailure = 1;

/// Ends the session's work, for EXIT, the end of the input or a fatal error; `status.exitStatus` is its outcome.
///
/// Embedded, it ends the running scripts, commits, and returns with the session still usable. In the stand-alone
/// program it does not return: it unwinds to the start-up routine, which logs off and ends the process.
void sesExit(SessionContext& session);

} // namespace qorbel
