#include "db/server_facts.h"

#include "db/errors.h"
#include "db/internal.h"
#include "kvx/own_statements.h"
#include "kvx/text.h"
#include "session/messages.h"

namespace qorbel {
namespace {

constexpr std::uint32_t kBadVolumeAnswer = 2572;
constexpr std::string_view kRootContainerName = "CDB$ROOT";

InstanceKind readInstanceKind(SessionContext& session) {
    const std::uint32_t type = dbConnection(session).facts().instanceType;
    if (type > static_cast<std::uint32_t>(InstanceKind::ClientAccess))
        msgInfo(session, msg::unknownInstanceKind);
    else if (type != 0)
        return static_cast<InstanceKind>(type);
    return InstanceKind::Database;
}

} // namespace

InstanceKind dbGetInstanceType(SessionContext& session) {
    std::optional<InstanceKind>& kind = session.serverFacts->instanceKind;
    if (!kind)
        kind = readInstanceKind(session);
    return *kind;
}

bool dbGetDiskGroupVolumeSupport(SessionContext& session) {
    std::optional<bool>& supported = session.serverFacts->volumeSupport;
    if (!supported) {
        const std::uint32_t answer = dbConnection(session).facts().volumesSupported;
        if (answer > 1)
            return msgInternalError(session, kBadVolumeAnswer, Severity::EndsSession, {answer});
        supported = answer == 1;
    }
    return *supported;
}

ContainerKind dbGetContainerState(SessionContext& session) {
    ContainerKind kind = ContainerKind::NotAContainer;
    const auto readNames = [&](InternalRow row) {
        const std::string_view database = row[0].bytes;
        const std::string_view container = row[1].bytes;
        if (!database.empty())
            kind = kvxNlsEqualsNoCase(container, kRootContainerName) ? ContainerKind::Root : ContainerKind::Pluggable;
        return true;
    };
    const InternalResult result =
        dbExecInternalStatement(session, {.text = own::kContainerState, .onRow = readNames, .quiet = true});
    if (result)
        return kind;
    if (result.errorCode == kvn::kServerDown) {
        session.status.sqlcode = 0;
        return ContainerKind::InstanceDown;
    }
    dbReportStatus(session, KvxStatus::Error);
    return ContainerKind::Unknown;
}

} // namespace qorbel
