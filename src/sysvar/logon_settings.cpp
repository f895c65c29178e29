// The settings that prepare the next logon, and so cannot change while there is a connection.
#include "db/attach.h"
#include "db/connection.h"
#include "db/errors.h"
#include "db/identifier.h"
#include "interp/keywords.h"
#include "interp/variables.h"
#include "output/html.h"
#include "output/writer.h"
#include "session/messages.h"
#include "sysvar/fields.h"
#include "sysvar/special.h"
#include "sysvar/values.h"

namespace qorbel {
namespace {

constexpr std::string_view kLocalInstance = "local";

/// The connect identifier of an instance; that of the default database is empty.
std::string_view identifierOf(std::string_view instance) {
    return lexEqualNoCase(instance, kLocalInstance) ? std::string_view() : instance;
}

bool attach(SessionContext& session, std::string_view instance) {
    const KvxStatus status = connAttachInstance(session, identifierOf(instance));
    if (status != KvxStatus::Success)
        dbReportStatus(session, status);
    return status == KvxStatus::Success;
}

void printServerVersion(SessionContext& session) {
    const SubstVariable* version = substFindDefine(session, "_K_VERSION");
    if (!version || version->value.type != SubstVariableType::Char || version->value.text.empty() ||
        session.host.silent || session.host.suppressBanner)
        return;
    htmlOpenUnlessOpen(session, HtmlTag::Pre);
    outPrintLine(session, version->value.text);
    htmlCloseTag(session, HtmlTag::Pre);
}

/// When the old instance cannot be attached again either, none is left, and no version of one.
void forgetInstance(SessionContext& session) {
    session.settings.instance = kLocalInstance;
    connClearServerVersion(session);
}

/// The rest of the line is the identifier.
bool setInstance(SessionContext& session, const SystemVariableEntry&, std::string_view& text) {
    if (connIsConnected(session))
        return msgError(session, msg::instanceWhileConnected);
    const std::string_view instance = text.empty() ? kLocalInstance : strTrimRight(std::exchange(text, {}));
    if (!connCheckIdentifier(session, identifierOf(instance)))
        return false;

    if (session.connection->serverAttached)
        connDetachInstance(session);
    if (!attach(session, instance)) {
        if (!attach(session, session.settings.instance))
            forgetInstance(session);
        return false;
    }
    session.settings.instance = instance;
    connReadServerRelease(session);
    printServerVersion(session);
    return true;
}

Text instanceValue(const SessionContext& session, ValueForm form) {
    return sysvQuoteOptional(session, session.settings.instance, form);
}

bool setPrelim(SessionContext& session, const SystemVariableEntry& variable, std::string_view& text) {
    const auto on = sysvReadOnOff(session, variable, text);
    if (on && connIsConnected(session))
        return msgError(session, msg::settingWhileConnected, variable.name);
    return on && sysvStore(session, variable, session.connection->prelimRequested, *on);
}

Text prelimValue(const SessionContext& session, ValueForm) {
    return Text(sysvOnOff(session.connection->prelimRequested), session.memory);
}

} // namespace

const Handlers special::kInstance{.set = setInstance, .value = instanceValue};
const Handlers special::kPrelim{.set = setPrelim, .value = prelimValue};

} // namespace qorbel
