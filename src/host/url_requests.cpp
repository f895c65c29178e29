#include "host/url_requests.h"

#include "host/request_words.h"
#include "interp/script_url.h"

#include <algorithm>

namespace qorbel {
namespace {

/// Null for a record that this session has not prepared, or has freed.
HostScript* scriptOf(SessionContext& session, const UrlRecord* record) {
    for (const Owned<HostScript>& script : session.requests->scripts) {
        if (record != nullptr && record->url == script->url.c_str())
            return script.get();
    }
    return nullptr;
}

bool classify(SessionContext& session, const ApiRequest& request) {
    const UrlParts url = kvxUrlParse(textIn(request.arg[1]));
    Text shown(session.memory);
    kvxUrlCompose(shown, url);
    fillBuffer(request, 2, shown);
    return url.kind == UrlScheme::Network;
}

bool prepare(SessionContext& session, std::string_view url, UrlRecord* record) {
    if (record == nullptr || kvxUrlParse(url).kind != UrlScheme::Network)
        return false;
    Vector<Owned<HostScript>>& scripts = session.requests->scripts;
    scripts.push_back(memNew<HostScript>(session.memory, Text(url, session.memory), Text(session.memory)));
    *record = {.url = scripts.back()->url.c_str()};
    return true;
}

bool read(SessionContext& session, const ApiRequest& request) {
    auto* record = pointerIn<UrlRecord>(request.arg[1]);
    HostScript* script = scriptOf(session, record);
    if (script == nullptr || request.arg[4] == 0)
        return false;
    *record = {.url = record->url};
    Text errorText(session.memory);
    const bool complete = scrReadUrl(session, script->url, script->text, errorText);
    fillBuffer(request, 2, errorText);
    if (complete) {
        record->text = *pointerIn<const char*>(request.arg[4]) = script->text.c_str();
        record->length = static_cast<std::uint32_t>(script->text.size());
    }
    return complete;
}

bool release(SessionContext& session, UrlRecord* record) {
    const HostScript* script = scriptOf(session, record);
    if (script == nullptr)
        return false;
    std::erase_if(session.requests->scripts, [&](const Owned<HostScript>& held) { return held.get() == script; });
    *record = {};
    return true;
}

} // namespace

bool apiServeUrlRequest(SessionContext& session, ApiRequest& request) {
    switch (static_cast<std::uint16_t>(request.arg[0])) {
    case QORBEL_URL_CLASSIFY:
        return classify(session, request);
    case QORBEL_URL_PREPARE:
        return prepare(session, textIn(request.arg[1]), pointerIn<UrlRecord>(request.arg[2]));
    case QORBEL_URL_READ:
        return read(session, request);
    case QORBEL_URL_FREE:
        return release(session, pointerIn<UrlRecord>(request.arg[1]));
    default:
        return false;
    }
}

} // namespace qorbel
