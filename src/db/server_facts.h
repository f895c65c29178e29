// What STARTUP and SHUTDOWN need to know about the server.
#pragma once

#include "session/context.h"

#include <optional>

namespace qorbel {

enum class InstanceKind { Database = 1, DiskGroup, VolumesOnly, ClientAccess };

enum class ContainerKind {
    InstanceDown,
    NotAContainer,
    Root,
    Pluggable,
    Unknown, ///< the question met an error, which is in SQLCODE
};

struct ServerFacts {
    Memory memory;
    std::optional<InstanceKind> instanceKind{}; ///< forgotten at each logon
    std::optional<bool> volumeSupport{};
};

/// The kind of the attached instance. One that is not known here is mentioned and taken for a database.
InstanceKind dbGetInstanceType(SessionContext& session);

bool dbGetDiskGroupVolumeSupport(SessionContext& session);

/// Asks the server which container the session is in. A failure is reported; an instance that is down is none.
ContainerKind dbGetContainerState(SessionContext& session);

} // namespace qorbel
