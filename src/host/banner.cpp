#include "host/banner.h"

#include "db/attach.h"
#include "db/call.h"
#include "db/connection.h"
#include "interp/variables.h"
#include "kvx/scope.h"
#include "output/writer.h"
#include "session/language.h"
#include "session/messages.h"
#include "session/text.h"

namespace qorbel {
namespace {

constexpr std::string_view kReleaseStatus = "Production";

Text msgFormatReleaseBanner(const SessionContext& session) {
    const auto [major, minor, release, update, patch] = kProgramRelease;
    return strFormat(session.memory, "\nQorbel: Release %d.%d.%d.%d.%d %s", major, minor, release, update, patch,
                     kReleaseStatus);
}

void sesPrintLastLoginTime(SessionContext& session) {
    if (session.host.noLoginTime || !sysvVersionAtLeast(session, {12, 0}) || connIsPrivileged(session) ||
        connIsPreliminary(session))
        return;
    if (const std::string_view time = dbConnection(session).facts().lastLoginTime; !time.empty())
        msgInfo(session, msg::lastLogon, time);
}

} // namespace

void sesPrintReleaseBanner(SessionContext& session) {
    outWrite(session, OutputStream::Banner, "%s\n\n", msgFormatReleaseBanner(session));
}

void msgPrintStartBanner(SessionContext& session) {
    Text banner = msgFormatReleaseBanner(session);
    if (const std::optional<Text> now = strFormatCurrentDate(session, "FMDy Mon dd FMhh24:mi:ss YYYY"))
        banner.append(" on ").append(*now);
    const ScopedValue noTabs(session.settings.tab, false);
    outWrite(session, OutputStream::Banner, "%s\n\n%s\n\n", banner, msgGetText(session, msg::bannerHint));
}

void sesPrintUsage(SessionContext& session) {
    sesPrintReleaseBanner(session);
    msgInfo(session, msg::usageFirstLine);
    for (std::uint32_t number = msg::usageFirstLine.number + 1; number <= msg::usageLastLine.number; ++number)
        msgPrintById(session, MessageKind::Continuation, {MessageFacility::Qb2, number}, {});
}

void sesPrintLogonBanner(SessionContext& session) {
    if (session.connection->state == ConnectionState::PreliminaryAfterRefusal)
        return msgInfo(session, msg::connected);
    sesPrintLastLoginTime(session);
    const SubstVariable* server = substFindDefine(session, "_K_VERSION");
    if (server == nullptr || server->value.type != SubstVariableType::Char)
        return;
    if (!server->value.text.empty())
        return msgInfo(session, msg::connectedTo, server->value.text);
    msgInfo(session,
            connInstanceRefusesSessions(session) ? msg::connectedToClosedInstance : msg::connectedToIdleInstance);
    outWrite(session, OutputStream::Messages, "\n");
}

} // namespace qorbel
