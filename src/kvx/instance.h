// The private calls that administer a database instance. Each needs a session, for which a preliminary one may do.
#pragma once

#include "kvx/callback.h"
#include "kvx/connection.h"

#include <span>

namespace qorbel {

/// Takes a piece of a server's answer, which lasts until it returns.
using KvxTextSink = Callback<void(std::string_view)>;

/// How far the statements that follow the start call are going to take the database.
enum class KvxStartupGoal { Started, Mounted, Open, OpenReadOnly, OpenForMigration };

/// The goal and the name are told in advance, so that a server without such stages can refuse before it starts.
struct KvxStartup {
    std::string_view parameterFile{};
    bool restricted = false;
    bool force = false; ///< Stop the instance first if it is running.
    KvxStartupGoal goal = KvxStartupGoal::Open;
    std::string_view databaseName{};
};

enum class KvxShutdownMode {
    Immediate = 0x2,
    Normal = 0x4,
    Final = 0x8, ///< The second call, once the database has been closed.
    Abort = 0x40,
    Transactional = 0x80,
    TransactionalLocal = 0x100,
};

enum class KvxArchiveOperation { Start = 1, Stop, Sequence, Next, All, List };

struct KvxArchiveRequest {
    KvxArchiveOperation operation;
    std::uint32_t sequence = 0;
    std::string_view destination{};
};

/// Next and All give the count, and List all the rest.
struct KvxArchiveState {
    std::uint64_t count = 0;
    bool keepsLogs = false;
    bool automatic = false;
    std::string destination{};
    std::uint64_t oldestSequence = 0;
    std::uint64_t nextSequence = 0;
    std::uint64_t currentSequence = 0;
};

/// Starts the instance. `progress` takes a line at a time. To use the instance, log on again.
KvxStatus kvxPrivStartup(KvxError& error, KvxConnection& connection, const KvxStartup& startup, KvxTextSink progress);

/// Stops the instance: with one call for Abort, else with a call in the wanted mode and a Final one.
KvxStatus kvxPrivShutdown(KvxError& error, KvxConnection& connection, KvxShutdownMode mode);

KvxStatus kvxPrivArchiveLog(KvxError& error, KvxConnection& connection, const KvxArchiveRequest& request,
                            KvxArchiveState& state);

/// Hands `words`, which are views into `text`, to the server's debugger. A piece of its answer may be empty.
KvxStatus kvxPrivDebug(KvxError& error, KvxConnection& connection, std::string_view text,
                       std::span<const std::string_view> words, KvxTextSink output);

} // namespace qorbel
