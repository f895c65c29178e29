// What the front end allows its users, set for the whole process.
#pragma once

#include "session/context.h"

#include <optional>
#include <span>

namespace qorbel {

/// Takes the arguments of init: "NONE" to lock ENTMAP, "TRUE" to allow scripts from URLs, and the allowed connect
/// identifiers. What they do not reach, because they are too few or one of the first two is null, stays as it was.
void jniSetPolicy(std::span<const std::optional<Text>> arguments);

/// Puts a new session under the policy.
void jniApplyPolicy(SessionContext& session);

} // namespace qorbel
