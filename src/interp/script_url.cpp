#include "interp/script_url.h"

#include "session/messages.h"

namespace qorbel {

bool scrReadUrl(SessionContext& session, std::string_view url, Text& text, Text& errorText) {
    text.clear();
    errorText.clear();
    if (session.host.webMode && !session.host.webUrlAccessAllowed) {
        errorText = msgGetText(session, msg::urlScriptsRefused);
        return false;
    }
    const bool complete = kvxUrlRead(url, text, errorText, session.status.interruptFlag);
    if (!complete)
        text.clear();
    return complete;
}

} // namespace qorbel
