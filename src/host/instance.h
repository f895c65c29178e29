// The host's record of a session, and the making and freeing of the session in it.
#pragma once

#include "qorbel/qorbel.h"
#include "session/context.h"

#include <memory>

namespace qorbel {

/// Frees an instance, and its session if it has one. Nothing is committed and nothing is printed.
void apiFreeInstance(ApiInstance* instance);

struct InstanceDeleter {
    void operator()(ApiInstance* instance) const { apiFreeInstance(instance); }
};

using OwnedInstance = std::unique_ptr<ApiInstance, InstanceDeleter>;

/// Makes an instance with the mode and functions of `wanted`, and a complete session in it. The standard memory
/// functions stand in unless all three are given. Null, after the start-up error report, when anything fails.
OwnedInstance apiCreateInstance(ApiInstance wanted);

/// Replaces one of the host's functions. False for an unknown id.
bool apiSetCallback(ApiInstance& instance, std::uint32_t id, ApiCallback function);

} // namespace qorbel
