#include "db/attach.h"

#include "db/autotrace.h"
#include "db/connection.h"
#include "db/error_log.h"
#include "db/errors.h"
#include "db/identifier.h"
#include "interp/restrictions.h"
#include "interp/variables.h"
#include "output/writer.h"
#include "session/text.h"

#include <algorithm>

namespace qorbel {
namespace {

constexpr int kAttachAgain = 24327;
constexpr int kMaxAttachRetries = 20;
constexpr std::size_t kMaxNoticeBytes = 511;
constexpr std::size_t kMaxVersionTextBytes = 499;

void printNotice(SessionContext& session, std::string_view notice) {
    if (!notice.empty() && !session.host.silent && !session.host.suppressBanner)
        outWrite(session, OutputStream::Banner, "%s\n\n", kvxNlsCutBytes(notice, kMaxNoticeBytes));
}

KvxStatus attach(SessionContext& session, std::string_view identifier, KvxAttachMode mode) {
    KvxConnection& server = dbConnection(session);
    server.setAccess(connAccess(session));
    const KvxStatus status = dbCall(session, KVXServerAttach, server, identifier, mode);
    session.connection->serverAttached = status == KvxStatus::Success;
    if (status == KvxStatus::Success) {
        session.connection->identifier = identifier;
        printNotice(session, server.facts().serverBanner);
    }
    return status;
}

/// `identifier` is a copy, since the detach empties the one in the connection record. The logon that follows finds
/// out whether the server answers.
KvxStatus attachAfresh(SessionContext& session, const Text identifier) { // NOLINT(performance-unnecessary-value-param)
    connDetachInstance(session);
    return attach(session, identifier, KvxAttachMode::Deferred);
}

/// A preliminary logon needs a privilege, unless SET _PRELIM asks for one whatever the logon.
KvxLogon asBegun(const SessionContext& session, KvxLogon logon) {
    logon.preliminary =
        (logon.preliminary && logon.privilege != KvxAsCode::None) || session.connection->prelimRequested;
    return logon;
}

KvxStatus connBeginSession(SessionContext& session, const KvxLogon& logon) {
    return dbCall(session, KVXSessionBegin, dbConnection(session), logon);
}

void forgetConnection(SessionContext& session) {
    ConnectInfo& connection = *session.connection;
    connection.state = ConnectionState::NotConnected;
    connection.privilegeMode = KvxAsCode::None;
    connection.externalCredentials = false;
    connection.userName.clear();
    connection.password.clear();
    session.settings.xmloptimizationcheck = false;
    cmdClearProfileDisables(session);
    elogResetSettings(session);
    substSetConnectIdentifier(session);
}

} // namespace

KvxStatus connAttachInstance(SessionContext& session, std::string_view identifier) {
    return attach(session, identifier, KvxAttachMode::Probe);
}

void connDetachInstance(SessionContext& session) {
    session.connection->serverAttached = false;
    session.connection->identifier.clear();
    dbCheck(session, KVXServerDetach, dbConnection(session));
}

KvxStatus connAttachAndLogon(SessionContext& session, std::string_view identifier, const KvxLogon& logon) {
    const KvxStatus status = attachAfresh(session, Text(connEffectiveIdentifier(session, identifier), session.memory));
    return status == KvxStatus::Success ? connOpenSession(session, logon) : status;
}

KvxStatus connOpenSession(SessionContext& session, const KvxLogon& wanted) {
    const KvxLogon logon = asBegun(session, wanted);
    const Text identifier = session.connection->identifier;
    KvxStatus status = connBeginSession(session, logon);
    for (int retries = 0; retries < kMaxAttachRetries; ++retries) {
        if (kvxSucceeded(status) || dbGetErrorCode(session, status) != kAttachAgain)
            break;
        status = attachAfresh(session, identifier);
        if (status == KvxStatus::Success)
            status = connBeginSession(session, logon);
    }
    if (kvxSucceeded(status)) {
        printNotice(session, dbConnection(session).facts().sessionBanner);
        connNoteSessionBegun(session, logon);
    }
    return status;
}

void connNoteSessionBegun(SessionContext& session, const KvxLogon& logon) {
    ConnectInfo& connection = *session.connection;
    connection.state = logon.preliminary ? ConnectionState::Preliminary : ConnectionState::Connected;
    connection.privilegeMode = logon.privilege;
    connection.externalCredentials = logon.external;
    connReadServerRelease(session);
}

bool connInstanceRefusesSessions(SessionContext& session) {
    return connIsPreliminary(session) && dbConnection(session).facts().refusesSessions;
}

void connReadServerRelease(SessionContext& session) {
    session.release = {};
    const ConnectInfo& connection = *session.connection;
    if (connection.prelimRequested)
        return;
    const bool attachedOnly = connection.state == ConnectionState::NotConnected && connection.serverAttached;
    if (!attachedOnly && connection.state != ConnectionState::Connected)
        return;
    const KvxServerFacts& facts = dbConnection(session).facts();
    session.release = Version::fromDecimal(facts.release);
    substSetVariable(session, "_K_VERSION", kvxNlsCutBytes(facts.versionText, kMaxVersionTextBytes));
    substSetVariable(session, "_K_RELEASE", strFormat(session.memory, "%d", facts.release));
}

void connClearServerVersion(SessionContext& session) {
    substSetVariable(session, "_K_VERSION", "");
    substSetVariable(session, "_K_RELEASE", "");
}

KvxStatus connEndSession(SessionContext& session) {
    return dbCall(session, KVXSessionEnd, dbConnection(session));
}

bool connLogoff(SessionContext& session) {
    if (!connIsConnected(session))
        return true;
    atrEndStatsSession(session);
    const KvxStatus status = connEndSession(session);
    // Before the report, whose WHENEVER action must find the connection gone.
    forgetConnection(session);
    if (kvxSucceeded(status) || dbOnlyLostContact(session.clientHandles->errorHandle))
        return true;
    dbReportStatus(session, status);
    return false;
}

} // namespace qorbel
