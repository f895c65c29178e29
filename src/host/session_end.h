// The last work of a session, before it is freed.
#pragma once

#include "session/memory.h"

namespace qorbel {

/// What sesExit throws in the stand-alone program. It is no std::exception, so that memGuard lets it pass.
struct SessionEnded {};

/// Runs `work`, and returns whether it came to its own end rather than to sesExit or a failed allocation.
template <class Work>
bool sesRunUntilExit(SessionContext& session, Work&& work) {
    try {
        return memGuard(session, work);
    } catch (const SessionEnded&) {
        return false;
    }
}

/// Ends an embedded session's scripts, closes its spool file and commits.
/// Returns false when any of that failed, or when work of the session was lost at any time, as the program's exit
/// status would say.
bool sesEndEmbedded(SessionContext& session);

/// Ends the stand-alone program's scripts, closes its spool file, logs off and ends its output.
/// Returns the status for the process, which is not 0 when any work or output was lost on the way.
int sesEndStandalone(SessionContext& session);

} // namespace qorbel
