#include "admin/admin.h"
#include "admin/recover.h"
#include "admin/services.h"
#include "admin/startup_options.h"
#include "db/connection.h"
#include "db/errors.h"
#include "db/execution.h"
#include "db/internal.h"
#include "kvx/instance.h"
#include "kvx/own_statements.h"
#include "output/writer.h"
#include "session/text.h"

namespace qorbel {
namespace {

using enum StartupWord;

constexpr std::uint32_t kContainerUnknown = 2133;
constexpr int kBadOpenMode = 2288;

/// Nothing, after a report, when the server cannot tell.
std::optional<ContainerKind> askContainer(SessionContext& session) {
    if (!admMayHaveContainers(session))
        return ContainerKind::NotAContainer;
    const ContainerKind container = dbGetContainerState(session);
    if (container != ContainerKind::Unknown)
        return container;
    if (session.status.exitRequested)
        return std::nullopt;
    if (const int code = dbGetErrorCode(session); code != kvn::kNotLoggedOn) {
        const KeptErrors kept(session);
        msgInternalError(session, kContainerUnknown, Severity::Continues, {code});
    }
    dbPrintAllErrors(session);
    return std::nullopt;
}

/// Whether a statement that ended with `code` succeeded. No failure goes unreported.
bool succeeded(SessionContext& session, int code) {
    if (dbAsksForRecovery(code))
        dbPrintAllErrors(session);
    return code == 0;
}

bool runStep(SessionContext& session, std::string_view statement, MessageFor<> confirmation) {
    return succeeded(session, admExecuteSql(session, statement, confirmation));
}

// A pluggable database

std::string_view pluggableOpenMode(const StartupOptions& options) {
    if (options.has(Upgrade))
        return "UPGRADE";
    if (options.has(Downgrade))
        return "DOWNGRADE";
    if (options.has(Restrict))
        return options.readOnly ? "READ ONLY RESTRICTED" : "RESTRICTED";
    return options.readOnly ? "READ ONLY" : options.readWrite ? "READ WRITE" : "";
}

bool openPluggable(SessionContext& session, const StartupOptions& options) {
    const auto alter = [&](std::string_view action, std::string_view mode) {
        return strFormat(session.memory, "ALTER PLUGGABLE DATABASE %s %s %s", options.pluggableName, action, mode);
    };
    // It may be closed already.
    if (options.has(Force))
        dbExecInternalStatement(session, {.text = alter("CLOSE", "IMMEDIATE")});
    return !session.status.exitRequested &&
           runStep(session, alter("OPEN", pluggableOpenMode(options)), msg::pluggableOpened);
}

// An instance

KvxStartupGoal goalOf(const StartupOptions& options) {
    if (options.has(Nomount))
        return KvxStartupGoal::Started;
    if (options.has(Mount))
        return KvxStartupGoal::Mounted;
    if (options.readOnly)
        return KvxStartupGoal::OpenReadOnly;
    return options.changesRelease() ? KvxStartupGoal::OpenForMigration : KvxStartupGoal::Open;
}

MessageFor<> startedMessage(InstanceKind kind) {
    switch (kind) {
    case InstanceKind::DiskGroup:
        return msg::diskGroupInstanceStarted;
    case InstanceKind::VolumesOnly:
        return msg::volumeInstanceStarted;
    case InstanceKind::ClientAccess:
        return msg::clientAccessInstanceStarted;
    default:
        return msg::instanceStarted;
    }
}

bool startInstance(SessionContext& session, const StartupOptions& options) {
    const auto admStartupProgressLine = [&](std::string_view line) {
        outWrite(session, OutputStream::Messages, "%s\n", line);
    };
    const KvxStartup startup{.parameterFile = options.parameterFile,
                             .restricted = options.has(Restrict),
                             .force = options.has(Force),
                             .goal = goalOf(options),
                             .databaseName = options.databaseName};
    if (!admCall(session, kvxPrivStartup, startup, admStartupProgressLine) || !admReconnect(session, LogonKind::Full))
        return false;
    session.serverFacts->instanceKind.reset();
    msgInfo(session, startedMessage(dbGetInstanceType(session)));
    return options.has(Quiet) || session.connection->privilegeMode == KvxAsCode::Sysoper || admShowSga(session);
}

bool mountDiskGroups(SessionContext& session, bool restricted) {
    if (!runStep(session, restricted ? "ALTER DISKGROUP ALL MOUNT RESTRICTED" : "ALTER DISKGROUP ALL MOUNT",
                 msg::diskGroupsMounted))
        return false;
    return !dbGetDiskGroupVolumeSupport(session) ||
           runStep(session, "ALTER DISKGROUP ALL ENABLE VOLUME ALL", msg::volumesEnabled);
}

bool mount(SessionContext& session, const StartupOptions& options) {
    switch (dbGetInstanceType(session)) {
    case InstanceKind::DiskGroup:
        return mountDiskGroups(session, options.has(Restrict));
    case InstanceKind::VolumesOnly:
        return true;
    case InstanceKind::ClientAccess:
        return runStep(session, "ALTER SYSTEM ENABLE CLIENT ACCESS", msg::clientAccessEnabled);
    default:
        return runStep(session, own::fill(own::kMountDatabase, {options.databaseName}), msg::databaseMounted);
    }
}

bool openDatabase(SessionContext& session, const StartupOptions& options) {
    if (options.readOnly)
        return runStep(session, "ALTER DATABASE OPEN READ ONLY", msg::databaseOpened);
    const std::string_view statement = options.changesRelease() ? "ALTER DATABASE OPEN MIGRATE" : own::kOpenDatabase;
    const int code = admExecuteSql(session, statement, msg::databaseOpened);
    if (code == kBadOpenMode && options.changesRelease())
        return msgError(session, options.has(Migrate)   ? msg::migrateRefused
                                 : options.has(Upgrade) ? msg::upgradeRefused
                                                        : msg::downgradeRefused);
    if (dbAsksForRecovery(code) && options.has(Recover))
        return admRecoverForStartup(session) && runStep(session, own::kOpenDatabase, msg::databaseOpened);
    return succeeded(session, code);
}

} // namespace

bool cmdStartup(SessionContext& session, std::string_view args) {
    if (!requireConnection(session))
        return false;
    const std::optional<ContainerKind> container = askContainer(session);
    if (!container)
        return false;
    const std::optional<StartupOptions> options = admReadStartupOptions(session, args, *container);
    if (!options)
        return false;
    if (options->pluggableTarget)
        return container == ContainerKind::NotAContainer ? msgError(session, msg::badStartupOptions)
                                                         : openPluggable(session, *options);

    if (!startInstance(session, *options))
        return false;
    if (options->has(Nomount))
        return true;
    if (!mount(session, *options) || !admReconnect(session, LogonKind::Full))
        return false;
    return options->has(Mount) || dbGetInstanceType(session) != InstanceKind::Database ||
           openDatabase(session, *options);
}

} // namespace qorbel
