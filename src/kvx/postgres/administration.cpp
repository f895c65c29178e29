// The driver's side of STARTUP, SHUTDOWN and ARCHIVE LOG.
//
// A PostgreSQL server is either stopped or open. So the first call of each command does all of the work, and the
// statements that mount, open, close and dismount find theirs done.
#include "kvx/postgres/cluster.h"
#include "kvx/postgres/driver.h"

#include <sys/socket.h>

#include <charconv>

namespace qorbel::postgres {
namespace {

constexpr int kAlreadyRunning = 1081;

/// The option of STARTUP that has no counterpart; empty when there is none.
std::string_view unsupportedOption(const KvxStartup& startup) {
    if (!startup.parameterFile.empty())
        return "STARTUP PFILE";
    if (startup.restricted)
        return "STARTUP RESTRICT";
    switch (startup.goal) {
    case KvxStartupGoal::Started:
    case KvxStartupGoal::Mounted:
        return "an instance that is started but not open";
    case KvxStartupGoal::OpenReadOnly:
        return "STARTUP OPEN READ ONLY";
    case KvxStartupGoal::OpenForMigration:
        return "opening a database for a change of release";
    case KvxStartupGoal::Open:
        break;
    }
    return startup.databaseName.empty() ? "" : "starting a single database";
}

/// A server that does not stop when told to is what FORCE is for. The gentler way comes first because the other one
/// empties unlogged tables.
void stopByForce(const Cluster& cluster) {
    try {
        cluster.stop(StopMode::Fast);
    } catch (const Failure&) {
        if (cluster.isRunning())
            cluster.stop(StopMode::Immediate);
    }
}

std::uint64_t numberIn(std::string_view digits, int base = 10) {
    std::uint64_t number = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), number, base);
    return number;
}

/// A log file's name is three hexadecimal numbers: its timeline, a stretch of 4 GiB, and its place in that stretch.
std::uint64_t sequenceOf(std::string_view fileName, std::uint64_t fileBytes) {
    constexpr std::size_t kDigits = 8;
    constexpr int kBase = 16;
    constexpr std::uint64_t kStretchBytes = std::uint64_t{1} << 32;
    return numberIn(fileName.substr(kDigits, kDigits), kBase) * (kStretchBytes / fileBytes) +
           numberIn(fileName.substr(2 * kDigits, kDigits), kBase);
}

KvxArchiveState readArchiveState(Session& session) {
    enum Column { KeepsLogs, Archiver, FileBytes, Current, Oldest, Waiting };
    const Result result = session.run({{R"(
        SELECT pg_catalog.current_setting('archive_mode') <> 'off',
               coalesce(nullif(pg_catalog.current_setting('archive_library', true), ''),
                        pg_catalog.current_setting('archive_command')),
               (SELECT setting FROM pg_catalog.pg_settings WHERE name = 'wal_segment_size'),
               pg_catalog.pg_walfile_name(pg_catalog.pg_current_wal_insert_lsn()),
               (SELECT min(name) FROM pg_catalog.pg_ls_waldir() WHERE name ~ '^[0-9A-F]{24}$'),
               (SELECT min(name) FROM pg_catalog.pg_ls_archive_statusdir() WHERE name ~ '^[0-9A-F]{24}[.]ready$'))"}},
                                      Effect::None);
    const auto text = [&](Column column) { return valueAt(result.get(), 0, column).bytes; };
    const auto sequence = [&](Column column) {
        return sequenceOf(text(text(column).empty() ? Current : column), numberIn(text(FileBytes)));
    };
    const bool keepsLogs = text(KeepsLogs) == "t";
    return {.keepsLogs = keepsLogs,
            .automatic = keepsLogs && !text(Archiver).empty(),
            .destination = std::string(text(Archiver)),
            .oldestSequence = sequence(Oldest),
            .nextSequence = sequence(Waiting),
            .currentSequence = sequence(Current)};
}

/// The server does not leave a log file in which nothing has been written.
KvxArchiveState switchLog(Session& session) {
    const std::uint64_t before = readArchiveState(session).currentSequence;
    session.run({{"SELECT pg_catalog.pg_switch_wal()"}}, Effect::None);
    return {.count = readArchiveState(session).currentSequence - before};
}

/// The text of an error record after its "KVN-nnnnn: ".
std::string withoutCode(const std::string& record) {
    const std::size_t text = record.find(": ");
    return text == std::string::npos ? record : record.substr(text + 2);
}

} // namespace

void PostgresDriver::requirePrivilege() const {
    if (!privileged_)
        throw makeFailure(kvn::kNotAllowed, "this needs a privileged logon; connect AS SYSDBA");
}

/// No server is there to check a password, so it is the owner of the cluster who gets in. A cluster that runs yet
/// refuses sessions (it is shutting down, or not yet open) is one that the owner may still want to stop or restart.
void PostgresDriver::beginIdleSession(Failure& serverDown) {
    const Cluster cluster(context.access);
    try {
        cluster.requireListenerAt(addressOf(target_));
    } catch (const Failure& refusal) {
        serverDown.error.records.push_back(refusal.error.records.front());
        throw serverDown;
    }
    idle_ = true;
    if (cluster.isRunning())
        refusal_ = withoutCode(serverDown.error.records.front().text);
    context.facts.refusesSessions = !refusal_.empty();
}

/// The cluster in PGDATA, once it is certain that this session may control it and is logged on to no other.
Cluster PostgresDriver::ownCluster() {
    requirePrivilege();
    Cluster cluster(context.access);
    if (idle_) {
        cluster.requireListenerAt(addressOf(target_));
    } else {
        const Result lockFile =
            session().run({{"SELECT pg_catalog.pg_read_file($1)", {{Cluster::kLockFile}}}}, Effect::None);
        cluster.requireLockFile(valueAt(lockFile.get(), 0, 0).bytes);
    }
    return cluster;
}

/// What an idle session is told. After a SHUTDOWN NORMAL that the user stopped waiting for, the server may still run,
/// waiting for its last session, and a session may have come in while it did: it is no more available than a stopped
/// one, but it must not be called stopped.
Failure PostgresDriver::noServer() {
    if ((stopping_ || !refusal_.empty()) && !Cluster(context.access).isRunning()) {
        stopping_ = false;
        refusal_.clear();
    }
    if (stopping_)
        return makeFailure(
            kvn::kServerDown,
            "the instance is shutting down: it lets no new session in, and stops when the last one ends");
    if (!refusal_.empty())
        return makeFailure(kvn::kServerDown, "the instance runs, but lets no new session in: " + refusal_);
    return instanceDown();
}

/// Hangs up, lest the server wait for this very session, and runs `control`. Work that is lost thereby is told in a
/// warning, or with the failure. The session's record stays until the logoff, as open cursors refer to it.
std::vector<KvxErrorRecord> PostgresDriver::hangUpAnd(Callback<void()> control) {
    const bool losesWork = hasPendingWork();
    if (!idle_)
        shutdown(PQsocket(session().channel.connection()), SHUT_RDWR);
    idle_ = true;
    stopping_ = false;
    refusal_.clear();
    try {
        control();
    } catch (Failure& failure) {
        if (losesWork)
            noteTransactionLost(failure);
        throw;
    }
    Failure warning;
    if (losesWork)
        noteTransactionLost(warning);
    return warning.error.records;
}

std::vector<KvxErrorRecord> PostgresDriver::startInstance(const KvxStartup& startup, KvxTextSink) {
    const Cluster cluster = ownCluster();
    if (const std::string_view option = unsupportedOption(startup); !option.empty())
        throw notSupported(option, name());
    const bool running = cluster.isRunning();
    if (running && !startup.force)
        throw makeFailure(kAlreadyRunning, "the instance is running already; STARTUP FORCE restarts it");
    return hangUpAnd([&] {
        if (running)
            stopByForce(cluster);
        cluster.start();
    });
}

std::vector<KvxErrorRecord> PostgresDriver::stopInstance(KvxShutdownMode mode) {
    using enum KvxShutdownMode;
    if (mode == Final) {
        requireStopped();
        return {};
    }
    const Cluster cluster = ownCluster();
    if (mode == Transactional || mode == TransactionalLocal)
        throw notSupported("SHUTDOWN TRANSACTIONAL", name());
    if (!cluster.isRunning())
        throw instanceDown();
    if (mode == Normal && hasPendingWork())
        throw makeFailure(kvn::kTransactionActive, "this session has uncommitted changes; COMMIT or ROLLBACK first");
    return hangUpAnd([&] {
        if (mode != Normal)
            return cluster.stop(mode == Immediate ? StopMode::Fast : StopMode::Immediate);
        try {
            cluster.stopAfterLastSession(cancel_);
        } catch (const Failure& failure) {
            stopping_ = failure.error.code() == kvn::kCancelled;
            throw;
        }
    });
}

void PostgresDriver::requireStopped() const {
    if (!idle_)
        throw notSupported("closing a database whose instance runs on", name());
}

KvxArchiveState PostgresDriver::archiveLog(const KvxArchiveRequest& request) {
    requirePrivilege();
    if (request.operation == KvxArchiveOperation::List)
        return readArchiveState(session());
    if (request.operation != KvxArchiveOperation::Next || !request.destination.empty())
        throw notSupported("ARCHIVE LOG other than LIST and a plain NEXT", name());
    return switchLog(session());
}

} // namespace qorbel::postgres
