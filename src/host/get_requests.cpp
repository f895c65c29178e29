// szolmGetVariable.
#include "db/autotrace.h"
#include "db/connection.h"
#include "db/xquery.h"
#include "host/embedding.h"
#include "host/request_words.h"
#include "host/url_requests.h"
#include "interp/variables.h"
#include "kvx/text.h"
#include "output/markup.h"
#include "session/language.h"
#include "session/messages.h"
#include "sysvar/sysvar.h"

namespace qorbel {
namespace {

constexpr std::uint32_t kRequestMissing = 2390;
constexpr std::uint32_t kMarkupBufferMissing = 2391;
constexpr std::uint32_t kUnknownKind = 2392;
constexpr std::uint32_t kConnectionBufferMissing = 2400;
constexpr std::uint32_t kDateFormatBufferMissing = 2406;

/// A variable that has no value text has been reported already, and answers with an empty one.
bool getSetting(SessionContext& session, ApiRequest& request) {
    const std::optional<Text> value = sysvFormatValue(session, static_cast<std::uint32_t>(request.arg[0]));
    if (value)
        fillCountedBuffer(request, 1, *value);
    return value.has_value();
}

bool apiGetConnectionInfo(SessionContext& session, ApiRequest& request) {
    if (request.arg[1] == 0 || request.arg[3] == 0) {
        return msgInternalError(session, kConnectionBufferMissing, Severity::Continues,
                                {true, request.arg[1] != 0, request.arg[3] != 0});
    }
    const ConnectInfo& connection = *session.connection;
    request.arg[0] = connIsConnected(session);
    fillBuffer(request, 1, connection.userName);
    fillBuffer(request, 3, connection.identifier);
    fillBuffer(request, 5, connection.user);
    fillBuffer(request, 7, apiShortIdentifier(session));
    return true;
}

bool getLanguage(SessionContext& session, ApiRequest& request) {
    request.arg[0] = wordFor(&session.dateFormat);
    request.arg[1] = wordFor(session.dateFormat.get());
    request.arg[2] = wordFor(kCharsetName.data());
    return true;
}

bool apiGetDateFormat(SessionContext& session, ApiRequest& request) {
    const std::size_t size = request.arg[1];
    if (request.arg[0] == 0 || size == 0) {
        return msgInternalError(session, kDateFormatBufferMissing, Severity::Continues,
                                {request.arg[0] != 0, static_cast<std::int64_t>(size)});
    }
    const std::string_view format = session.dateFormat->text;
    const bool fits = format.size() < size;
    fillBuffer(request, 0, fits ? format : "");
    return fits;
}

bool getMessage(SessionContext& session, ApiRequest& request) {
    const MessageId id{static_cast<MessageFacility>(static_cast<std::uint8_t>(request.arg[0])),
                       static_cast<std::uint32_t>(request.arg[1])};
    const bool known = id.facility == MessageFacility::Qb1 || id.facility == MessageFacility::Qb2;
    fillCountedBuffer(request, 2, known ? msgGetText(session, id) : "");
    return true;
}

bool getReferencedVariables(SessionContext& session, ApiRequest& request) {
    RequestState& state = *session.requests;
    state.referencedVariables.clear();
    state.references.clear();
    request.arg[2] = 0;
    if (!substListReferences(session, textIn(request.arg[1], request.arg[0]), state.references))
        return false;
    for (const VariableReference& reference : state.references)
        state.referencedVariables.push_back({reference.name.c_str(), reference.doubled});
    request.arg[2] = linkNodes(state.referencedVariables);
    return true;
}

bool getMarkup(SessionContext& session, ApiRequest& request) {
    if (request.arg[2] == 0 || request.arg[4] == 0 || request.arg[6] == 0) {
        return msgInternalError(session, kMarkupBufferMissing, Severity::Continues,
                                {request.arg[2] != 0, request.arg[4] != 0, request.arg[6] != 0});
    }
    const MarkupSettings& markup = *session.markup;
    request.arg[0] = markup.entmap;
    request.arg[1] = markup.preformat;
    fillCountedBuffer(request, 2, markup.head);
    fillCountedBuffer(request, 4, markup.body);
    fillCountedBuffer(request, 6, markup.table);
    return true;
}

bool getDescribe(SessionContext& session, ApiRequest& request) {
    const DescribeSettings& describe = session.settings.describe;
    request.arg[0] = describe.depth;
    request.arg[1] = describe.linenum;
    request.arg[2] = describe.indent;
    return true;
}

bool getServeroutput(SessionContext& session, ApiRequest& request) {
    request.arg[0] = session.settings.serveroutput;
    request.arg[1] = session.settings.serveroutputSize;
    request.arg[2] = static_cast<std::uintptr_t>(session.settings.serveroutputFormat);
    return true;
}

bool getAutotrace(SessionContext& session, ApiRequest& request) {
    const AutotraceOptions& options = session.autotrace->options;
    request.arg[0] = static_cast<std::uintptr_t>(options.mode);
    request.arg[1] = options.explain;
    request.arg[2] = options.statistics;
    return true;
}

bool getNameList(SessionContext& session, ApiRequest& request) {
    request.arg[0] = linkNodes(session.requests->nameList);
    return true;
}

bool getXquery(SessionContext& session, ApiRequest& request) {
    const XquerySettings& xquery = *session.xquery;
    const bool wantsTexts = request.arg[0] != 0 && request.arg[2] != 0;
    request.arg[1] = wantsTexts ? fillBuffer(request, 0, xquery.baseUri) : 0;
    request.arg[3] = wantsTexts ? fillBuffer(request, 2, xquery.context) : 0;
    // Hosts count the choices from 1.
    request.arg[4] = static_cast<std::uintptr_t>(xquery.node) + 1;
    request.arg[5] = static_cast<std::uintptr_t>(xquery.ordering) + 1;
    return true;
}

constexpr struct {
    ApiRequestKind kind;
    bool (*serve)(SessionContext& session, ApiRequest& request);
} kGetRequests[] = {
    {QORBEL_GET_SETTING, getSetting},
    {QORBEL_GET_CONNECTION, apiGetConnectionInfo},
    {QORBEL_GET_LANGUAGE, getLanguage},
    {QORBEL_GET_DATE_FORMAT, apiGetDateFormat},
    {QORBEL_GET_MESSAGE, getMessage},
    {QORBEL_GET_REFERENCED_VARIABLES, getReferencedVariables},
    {QORBEL_GET_MARKUP, getMarkup},
    {QORBEL_GET_DESCRIBE, getDescribe},
    {QORBEL_GET_SERVEROUTPUT, getServeroutput},
    {QORBEL_GET_AUTOTRACE, getAutotrace},
    {QORBEL_GET_NAME_LIST, getNameList},
    {QORBEL_GET_URL, apiServeUrlRequest},
    {QORBEL_GET_XQUERY, getXquery},
};

bool apiGetVariable(SessionContext& session, ApiRequest* request) {
    if (request == nullptr)
        return msgInternalError(session, kRequestMissing, Severity::Continues, {true, false});
    for (const auto& [kind, serve] : kGetRequests) {
        if (kind == request->kind)
            return serve(session, *request);
    }
    return msgInternalError(session, kUnknownKind, Severity::Continues);
}

} // namespace

std::string_view apiShortIdentifier(SessionContext& session) {
    const SubstVariable* variable = substFindDefine(session, "_CONNECT_IDENTIFIER");
    if (variable == nullptr || variable->value.type != SubstVariableType::Char)
        return {};
    return variable->value.text;
}

std::size_t apiCopyOut(std::string_view text, char* buffer, std::size_t size) {
    if (buffer == nullptr || size == 0)
        return 0;
    const std::size_t length = kvxNlsCutBytes(text, size - 1).copy(buffer, size - 1);
    buffer[length] = '\0';
    return length;
}

} // namespace qorbel

std::uint32_t szolmGetVariable(SessionContext* session, ApiRequest* request) {
    if (session == nullptr)
        return QORBEL_FAILURE;
    return apiGuard(*session, [&] { return qorbel::apiGetVariable(*session, request); });
}
