// The tasks that log on. Each returns the handle of its session, or kNoSession when it has ended that session.
#pragma once

#include "host/java/task.h"

namespace qorbel {

/// User, password, identifier, privilege: makes a session and logs on. One whose password has expired is kept.
SessionHandle jniConnectTask(const FrontEnd& frontEnd, const Task& task);

/// User, old password, new password, identifier, and "true" to log on afterwards.
SessionHandle jniChangePasswordTask(SessionHandle handle, JavaBinding& binding, const Task& task);

} // namespace qorbel
