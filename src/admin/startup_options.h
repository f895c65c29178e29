// The options of STARTUP, and the rules of their order and their combinations.
#pragma once

#include "db/server_facts.h"

#include <bitset>
#include <optional>
#include <string_view>

namespace qorbel {

enum class StartupWord {
    Force,
    Restrict,
    Pfile,
    Mount,
    Open,
    Nomount,
    Exclusive,
    Parallel,
    Shared,
    Retry,
    Quiet,
    Recover,
    Read,
    Write,
    Only,
    Migrate,
    Upgrade,
    Downgrade,
    Pluggable,
    Database,
    Count,
};

struct StartupOptions {
    Memory memory;
    std::bitset<static_cast<std::size_t>(StartupWord::Count)> given{};
    bool readOnly = false;
    bool readWrite = false;
    bool pluggableTarget = false; ///< a pluggable database is to be opened, and no instance started
    Text parameterFile{memory};
    Text databaseName{memory};
    Text pluggableName{memory}; ///< empty for the one that the session is in

    /// How many of these words were given.
    template <class... Words>
    int count(Words... words) const {
        return (static_cast<int>(given[static_cast<std::size_t>(words)]) + ...);
    }

    /// Whether any of these words was given.
    template <class... Words>
    bool has(Words... words) const {
        return count(words...) > 0;
    }

    bool changesRelease() const { return has(StartupWord::Migrate, StartupWord::Upgrade, StartupWord::Downgrade); }
};

/// Reads all of `text` for a session in that kind of container. Nothing, after a message, when it is refused.
std::optional<StartupOptions> admReadStartupOptions(SessionContext& session, std::string_view text,
                                                    ContainerKind container);

} // namespace qorbel
