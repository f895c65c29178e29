// SERVEROUTPUT: the lines that procedural code writes while a statement runs.
#pragma once

#include "session/context.h"

#include <cstdint>

namespace qorbel {

/// Has the server start or stop collecting lines, `size` bytes of them at most (0: no limit). It changes no setting:
/// the caller stores the new values when this succeeds. Without a connection there is nothing to do.
bool srvoEnable(SessionContext& session, bool on, std::uint32_t size);

/// Prints the lines that are waiting. For the caller to use while SERVEROUTPUT is on.
bool srvoFetchOutput(SessionContext& session);

/// Puts SERVEROUTPUT, its SIZE and its FORMAT back to their defaults.
void srvoResetState(SessionContext& session);

} // namespace qorbel
