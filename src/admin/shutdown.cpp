#include "admin/admin.h"
#include "admin/services.h"
#include "admin/tokens.h"
#include "db/connection.h"
#include "db/server_facts.h"
#include "kvx/instance.h"
#include "kvx/own_statements.h"

#include <algorithm>

namespace qorbel {
namespace {

using enum KvxShutdownMode;

// The server's ways of saying that there was nothing to close.
constexpr int kDatabaseNotOpen = 1109;
constexpr int kDatabaseNotMounted = 1507;
constexpr int kNoDiskGroups = 15100;

constexpr AdminKeyword<KvxShutdownMode> kShutdownWords[] = {
    {"abort", Abort},
    {"immediate", Immediate},
    {"normal", Normal},
    {"transactional", Transactional},
    {"local", TransactionalLocal},
};

/// The mode of the last word. Nothing, after a message, when the words are refused.
std::optional<KvxShutdownMode> readMode(SessionContext& session, std::string_view text) {
    Vector<KvxShutdownMode> given(session.memory);
    const auto count = [&](KvxShutdownMode mode) { return std::count(given.begin(), given.end(), mode); };
    const auto refuse = [&](MessageFor<> message) {
        msgError(session, message);
        return std::nullopt;
    };
    while (!strSkipSpaces(text).empty()) {
        const std::optional<KvxShutdownMode> mode = admScanToken(session.memory, text, kShutdownWords).code;
        if (!mode)
            return refuse(msg::badShutdownOption);
        if (count(*mode) > 0 || (mode == TransactionalLocal && count(Transactional) == 0))
            return refuse(msg::badShutdownCombination);
        given.push_back(*mode);
    }
    if (count(Abort) + count(Immediate) + count(Normal) > 1)
        return refuse(msg::badShutdownCombination);
    return given.empty() ? Normal : given.back();
}

bool closePluggable(SessionContext& session, KvxShutdownMode mode) {
    const std::string_view statement = mode == Abort       ? "ALTER PLUGGABLE DATABASE CLOSE ABORT"
                                       : mode == Immediate ? "ALTER PLUGGABLE DATABASE CLOSE IMMEDIATE"
                                                           : "ALTER PLUGGABLE DATABASE CLOSE";
    return admExecuteSql(session, statement,
                         session.settings._12_1_pdb ? msg::instanceStopped : msg::pluggableClosed) == 0;
}

/// The closing statements need a full logon. When there is none to be had, the preliminary one is restored.
bool ensureFullLogon(SessionContext& session) {
    if (!connIsPreliminary(session) || admReconnect(session, LogonKind::Full))
        return true;
    if (!session.status.exitRequested && session.connection->serverAttached)
        admReconnect(session, LogonKind::Preliminary);
    return false;
}

/// Whether to go on after a statement that ended with `code`. Even a harmless error may have run a WHENEVER ... EXIT.
bool mayGoOn(const SessionContext& session, int code, int harmless) {
    return code == 0 || (code == harmless && !session.status.exitRequested);
}

bool closeDatabase(SessionContext& session) {
    const int code = admExecuteSql(session, own::kCloseDatabase, msg::databaseClosed);
    if (!mayGoOn(session, code, kDatabaseNotOpen))
        return mayGoOn(session, code, kDatabaseNotMounted);
    return mayGoOn(session, admExecuteSql(session, own::kDismountDatabase, msg::databaseDismounted),
                   kDatabaseNotMounted);
}

/// Volumes that stay enabled do not hold the shutdown up.
bool disableVolumes(SessionContext& session) {
    if (dbGetDiskGroupVolumeSupport(session))
        admExecuteSql(session, "ALTER DISKGROUP ALL DISABLE VOLUME ALL", msg::volumesDisabled);
    return !session.status.exitRequested;
}

bool closeWhatIsMounted(SessionContext& session, InstanceKind kind) {
    const auto run = [&](std::string_view statement, MessageFor<> confirmation) {
        return mayGoOn(session, admExecuteSql(session, statement, confirmation), kNoDiskGroups);
    };
    switch (kind) {
    case InstanceKind::DiskGroup:
        return disableVolumes(session) && run("ALTER DISKGROUP ALL DISMOUNT", msg::diskGroupsDismounted);
    case InstanceKind::VolumesOnly:
        return disableVolumes(session);
    case InstanceKind::ClientAccess:
        return run("ALTER SYSTEM DISABLE CLIENT ACCESS", msg::clientAccessDisabled);
    default:
        return closeDatabase(session);
    }
}

bool stopInOrder(SessionContext& session, KvxShutdownMode mode) {
    const InstanceKind kind = dbGetInstanceType(session);
    return ensureFullLogon(session) && admCall(session, kvxPrivShutdown, mode) && closeWhatIsMounted(session, kind) &&
           admCall(session, kvxPrivShutdown, Final);
}

MessageFor<> stoppedMessage(InstanceKind kind) {
    switch (kind) {
    case InstanceKind::DiskGroup:
        return msg::diskGroupInstanceStopped;
    case InstanceKind::VolumesOnly:
        return msg::volumeInstanceStopped;
    case InstanceKind::ClientAccess:
        return msg::clientAccessInstanceStopped;
    default:
        return msg::instanceStopped;
    }
}

} // namespace

bool cmdShutdown(SessionContext& session, std::string_view args) {
    const std::optional<KvxShutdownMode> mode = readMode(session, args);
    if (!mode || !requireConnection(session))
        return false;
    if (sysvVersionAtLeast(session, kContainerRelease) && dbGetContainerState(session) == ContainerKind::Pluggable)
        return closePluggable(session, *mode);
    if (session.status.exitRequested)
        return false;

    session.serverFacts->instanceKind.reset();
    if (!(mode == Abort ? admCall(session, kvxPrivShutdown, Abort) : stopInOrder(session, *mode)))
        return false;
    msgInfo(session, stoppedMessage(dbGetInstanceType(session)));
    // Staying with the idle instance lets a STARTUP follow.
    return admReconnect(session, LogonKind::Preliminary);
}

} // namespace qorbel
