// What the exported functions do, for the front ends inside the library.
#pragma once

#include "session/memory.h"

#include <string_view>

namespace qorbel {

/// The body of an exported function: QORBEL_SUCCESS when `work` returns true, and no exception whatever it does.
template <class Work>
std::uint32_t apiGuard(SessionContext& session, Work work) {
    bool succeeded = false;
    memGuard(session, [&] { succeeded = work(); });
    return succeeded ? QORBEL_SUCCESS : QORBEL_FAILURE;
}

/// Runs a text to its end, to an EXIT or to an interrupt. Throws nothing.
void apiExecute(SessionContext& session, std::string_view text);

/// Interrupts the session, and breaks off its running statement. Safe on any thread and in a signal handler: the
/// session's own thread abandons the scripts when it sees the interrupt.
void apiCancel(SessionContext& session);

} // namespace qorbel
