// The body of doTask.
#pragma once

#include "host/java/handles.h"

namespace qorbel {

/// Runs the front end's tasks until there is no further one, or one has logged on. Returns the handle that the last
/// task left.
SessionHandle jniRunTasks(const FrontEnd& frontEnd);

} // namespace qorbel
