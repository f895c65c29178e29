// szolmSetVariable.
#include "db/errors.h"
#include "db/identifier.h"
#include "db/password.h"
#include "host/embedding.h"
#include "host/request_words.h"
#include "output/markup.h"
#include "session/messages.h"
#include "session/text.h"
#include "sysvar/sysvar.h"

#include <algorithm>

namespace qorbel {
namespace {

constexpr std::uint32_t kRequestMissing = 2380;
constexpr std::uint32_t kRequestRefused = 2381;

bool refuse(SessionContext& session, ApiRequestKind kind) {
    return msgInternalError(session, kRequestRefused, Severity::Continues, {kind});
}

bool apiSetVariable(SessionContext& session, const ApiRequest* request) {
    if (request == nullptr)
        return msgInternalError(session, kRequestMissing, Severity::Continues, {true, false});
    const auto& arg = request->arg;
    const auto flag = static_cast<std::uint8_t>(arg[0]);
    switch (request->kind) {
    case QORBEL_SET_TEXT:
        return apiRunSet(session, textIn(arg[2]));
    case QORBEL_SET_PASSWORD:
        return apiChangePassword(session, textIn(arg[1], arg[2]), textIn(arg[3], arg[4]), textIn(arg[5], arg[6]));
    case QORBEL_SET_NAME_LIST:
        if (arg[0] != 0)
            apiSetNameList(session, textIn(arg[0]));
        return arg[0] != 0;
    case QORBEL_SET_ENTMAP_LOCK:
        if (flag != 1)
            apiLockEntmap(session);
        return true;
    case QORBEL_SET_INPUT_ALLOWED:
        session.host.acceptAllowed = flag != 0;
        return true;
    case QORBEL_SET_URL_ACCESS:
        session.host.webUrlAccessAllowed = flag == 1;
        return true;
    default:
        return refuse(session, request->kind);
    }
}

Vector<Text> harmlessIdentifiersIn(std::string_view list, Memory memory) {
    Vector<Text> identifiers(memory);
    while (!list.empty()) {
        const std::string_view item = list.substr(0, list.find(','));
        list.remove_prefix(std::min(item.size() + 1, list.size()));
        if (connCheckNoBeqOrCommand(strTrim(item)))
            identifiers.emplace_back(strTrim(item), memory);
    }
    return identifiers;
}

} // namespace

bool apiRunSet(SessionContext& session, std::string_view text) {
    return cmdSet(session, text) || refuse(session, QORBEL_SET_TEXT);
}

bool apiChangePassword(SessionContext& session, std::string_view user, std::string_view oldPassword,
                       std::string_view newPassword) {
    const KvxStatus status = connChangePasswordNoPrompt(session, user, oldPassword, newPassword);
    if (!kvxSucceeded(status))
        dbReportStatus(session, status);
    return kvxSucceeded(status);
}

void apiSetNameList(SessionContext& session, std::string_view list) {
    // In this order, running out of memory leaves every identifier refused.
    HostOptions& host = session.host;
    host.connectIdentifiersLimited = !strSkipSpaces(list).empty();
    host.allowedConnectIdentifiers.clear();
    session.requests->nameList.clear();

    Vector<Text> identifiers = harmlessIdentifiersIn(list, session.memory);
    session.requests->nameList.reserve(identifiers.size());
    host.allowedConnectIdentifiers = std::move(identifiers);
    for (const Text& identifier : host.allowedConnectIdentifiers)
        session.requests->nameList.push_back({identifier.c_str()});
}

void apiLockEntmap(SessionContext& session) {
    session.markup->entmap = true;
    session.host.entmapLocked = true;
}

} // namespace qorbel

std::uint32_t szolmSetVariable(SessionContext* session, ApiRequest* request) {
    if (session == nullptr)
        return QORBEL_FAILURE;
    return apiGuard(*session, [&] { return qorbel::apiSetVariable(*session, request); });
}
