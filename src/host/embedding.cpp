#include "host/embedding.h"

#include "copy/context.h"
#include "db/after_logon.h"
#include "db/attach.h"
#include "db/call.h"
#include "db/logon.h"
#include "db/module_name.h"
#include "host/instance.h"
#include "host/session_end.h"
#include "interp/reader.h"
#include "interp/restrictions.h"
#include "interp/scripts.h"
#include "output/markup.h"
#include "output/writer.h"
#include "session/messages.h"
#include "session/os.h"
#include "sysvar/sysvar.h"

#include <array>
#include <cstring>

namespace qorbel {
namespace {

constexpr std::uint32_t kHighestHostRestrictLevel = 3;

constexpr std::uint32_t kConnectTextMissing = 2580;
constexpr std::uint32_t kConnectUserMissing = 2581;

constexpr std::array<std::string_view, 6> kWebDefaults{
    "SQLBLANKLINES ON", "LINESIZE 150",
    "PAGESIZE 24",      R"(MARKUP HTML ON TABLE 'border="1" width="90%" summary="Script output"')",
    "TAB OFF",          "PAUSE ON",
};

/// A cancel or an EXIT ends the call that it came in, and no later one.
void beginCall(SessionContext& session) {
    session.status.interruptFlag = false;
    session.status.exitRequested = false;
}

bool applyWebDefaults(SessionContext& session) {
    for (const std::string_view setting : kWebDefaults) {
        if (!cmdSet(session, setting))
            return false;
    }
    session.host.webMode = true;
    session.host.suppressBanner = true;
    dbNewModuleNameStack(session);
    cmdSetRestrictLevel(session, kWebRestrictLevel);
    return true;
}

bool prepareForHost(SessionContext& session, std::uint32_t restrictionLevel, std::uint32_t mode) {
    session.host.libraryMode = true;
    session.host.privilegedLogonRefused = mode == QORBEL_MODE_WEB;
    session.settings.termout = false;
    session.settings.flush = false;
    if (restrictionLevel != 0)
        cmdSetRestrictLevel(session, restrictionLevel);
    return (mode != QORBEL_MODE_WEB && mode != QORBEL_MODE_WEB_PRIVILEGED) || applyWebDefaults(session);
}

/// The arguments of szolmConnect. A part that was not given is empty.
struct HostLogon {
    std::string_view user;
    std::string_view password;
    std::string_view identifier;
    std::string_view asClause;
};

/// Up to its terminator, but never beyond its count.
std::string_view textOf(const CountedText& counted) {
    if (counted.text == nullptr)
        return {};
    return {counted.text, strnlen(counted.text, counted.length)};
}

std::string_view asClauseOf(std::uint32_t privilege) {
    if (privilege == QORBEL_PRIVILEGE_SYSDBA)
        return " AS SYSDBA";
    return privilege == QORBEL_PRIVILEGE_SYSOPER ? " AS SYSOPER" : "";
}

void traceConnect(SessionContext& session, const HostLogon& logon) {
    // A host may also pass the password behind the user's name.
    const std::optional<KvxConnectString> parts = kvxConnStringParse2(logon.user);
    const std::string_view user =
        parts && parts->password.empty() ? logon.user : logon.user.substr(0, logon.user.find('/'));
    const bool hasPassword = !logon.password.empty() || user != logon.user;
    outWrite(session, OutputStream::ConnectTrace, "QB2-0902: connect string = %s%s%s%s%s%s", user,
             hasPassword ? "/" : "", hasPassword ? msgGetText(session, msg::hiddenPassword) : "",
             logon.identifier.empty() ? "" : "@", logon.identifier, logon.asClause);
}

bool connect(SessionContext& session, const HostLogon& logon) {
    beginCall(session);
    if (logon.user.empty())
        return msgInternalError(session, kConnectUserMissing, Severity::Continues);
    if (session.host.webMode)
        traceConnect(session, logon);

    Secret text(logon.user, session.memory);
    if (!logon.identifier.empty())
        text.append("@").append(logon.identifier);
    if (!connConnect(session, text.append(logon.asClause).view(), logon.password))
        return false;

    // From 10.0 on CONNECT starts the profile scripts itself. Either way they still have to be read.
    if (!sysvCompatibilityAtLeast(session, {10, 0}))
        connRunStartupScripts(session);
    apiExecute(session, "");
    return true;
}

void runLines(SessionContext& session, std::string_view text) {
    session.status.suppressPageMarker = true;
    scrSetBaseText(session, text);
    if (session.host.webMode && session.host.entmapLocked)
        session.markup->entmap = true;
    while (!sesInterrupted(session) && rdrProcessNextLine(session)) {
    }
}

} // namespace

void apiExecute(SessionContext& session, std::string_view text) {
    beginCall(session);
    memGuard(session, [&] { runLines(session, text); });
    // Nothing that was left half done may become part of the next text.
    if (sesMustStop(session))
        memGuard(session, [&] { rdrAbandonInput(session); });
    session.status.exitRequested = false;
    scrSetBaseText(session, {});
}

void apiCancel(SessionContext& session) {
    sesSetInterruptFlag(session);
    KVXBreak(dbConnection(session));
    cpyBreak(*session.copyContext);
}

} // namespace qorbel

using namespace qorbel;

std::uint32_t szolmInitiate(SessionContext** session, std::uint32_t restrictionLevel, std::uint32_t interfaceVersion,
                            ApiAllocate allocate, ApiReallocate reallocate, ApiFree free, ApiWriteOutput writeOutput,
                            ApiReadInput readInput, std::uint32_t mode) {
    if (session == nullptr)
        return QORBEL_FAILURE;
    *session = nullptr;
    if (writeOutput == nullptr || readInput == nullptr || interfaceVersion < QORBEL_OLDEST_INTERFACE_VERSION ||
        interfaceVersion > QORBEL_INTERFACE_VERSION || mode > QORBEL_MODE_PLAIN_ALTERNATE ||
        restrictionLevel > kHighestHostRestrictLevel)
        return QORBEL_FAILURE;

    OwnedInstance instance =
        apiCreateInstance({nullptr, QORBEL_INSTANCE_EMBEDDED, allocate, reallocate, free, readInput, writeOutput});
    if (!instance)
        return QORBEL_FAILURE;
    SessionContext& made = *instance->session;
    if (apiGuard(made, [&] { return prepareForHost(made, restrictionLevel, mode); }) != QORBEL_SUCCESS)
        return QORBEL_FAILURE;
    *session = instance.release()->session;
    return QORBEL_SUCCESS;
}

std::uint32_t szolmRegisterCallback(SessionContext* session, std::uint32_t id, ApiCallback function) {
    const bool replaced =
        session != nullptr && function != nullptr && apiSetCallback(*session->apiInstance, id, function);
    return replaced ? QORBEL_SUCCESS : QORBEL_FAILURE;
}

std::uint32_t szolmConnect(SessionContext* session, const CountedText* user, const CountedText* password,
                           const CountedText* connectIdentifier, std::uint32_t privilege) {
    return apiGuard(*session, [&] {
        if (user == nullptr || password == nullptr || connectIdentifier == nullptr) {
            return msgInternalError(*session, kConnectTextMissing, Severity::Continues,
                                    {user != nullptr, password != nullptr, connectIdentifier != nullptr});
        }
        return connect(*session, {textOf(*user), textOf(*password), textOf(*connectIdentifier), asClauseOf(privilege)});
    });
}

std::uint32_t szolmExecute(SessionContext* session, const char* text) {
    apiExecute(*session, text != nullptr ? text : "");
    return QORBEL_SUCCESS;
}

std::uint32_t szolmCancel(SessionContext* session) {
    apiCancel(*session);
    return QORBEL_SUCCESS;
}

void szolmRstIFlag(SessionContext* session) {
    session->status.interruptFlag = false;
}

std::uint32_t szolmDisconnect(SessionContext* session) {
    return apiGuard(*session, [&] {
        const bool loggedOff = connLogoff(*session);
        connSetUserVariables(*session);
        return loggedOff;
    });
}

std::uint32_t szolmTerminate(SessionContext* session) {
    const bool ended = sesEndEmbedded(*session);
    apiFreeInstance(session->apiInstance);
    return ended ? QORBEL_SUCCESS : QORBEL_FAILURE;
}
