#include "db/module_name.h"

#include "db/connection.h"
#include "db/internal.h"
#include "interp/scripts.h"
#include "kvx/own_statements.h"
#include "session/messages.h"
#include "session/text.h"

namespace qorbel {
namespace {

/// What is left of a module name after the depth, the at sign and one more character.
constexpr std::size_t kScriptNameRoom = kMaxModuleNameLength - 4;

/// "02@ name", or "02@<" and the end of a name that is too long.
Text dbFormatModuleName(SessionContext& session, std::string_view script, int depth) {
    const std::size_t length = kvxNlsCharCount(script);
    const std::size_t dropped = length > kScriptNameRoom ? length - kScriptNameRoom : 0;
    script.remove_prefix(kvxNlsFirstChars(script, dropped).size());
    return strFormat(session.memory, "%02d@%c%s", depth, dropped > 0 ? '<' : ' ', script);
}

bool scriptNamesModule(const SessionContext& session) {
    return session.appinfo->on && session.status.scriptLevel >= 0;
}

/// Tells the server the present name. True also when there is no server that could take it.
bool sendModule(SessionContext& session) {
    const ConnectInfo& connection = *session.connection;
    if (connection.state != ConnectionState::Connected || connection.databaseReadOnly)
        return true;

    const Text name = scriptNamesModule(session)
                          ? dbFormatModuleName(session, scrCurrentName(session), session.status.scriptLevel + 1)
                          : session.appinfo->defaultName;
    if (dbExecInternalStatement(session, {.text = own::kSetModule, .binds = {{":1", name}}}))
        return true;
    msgPrint(session, MessageKind::Warning, msg::moduleNameNotSet);
    return false;
}

} // namespace

void dbNewModuleNameStack(SessionContext& session) {
    session.appinfo = memNew<ModuleNameStack>(session.memory, session.memory);
    if (session.host.webMode)
        session.appinfo->defaultName = "iQorbel";
}

bool dbSetModule(SessionContext& session, bool on) {
    session.appinfo->on = on;
    return sendModule(session);
}

bool dbSetModuleText(SessionContext& session, std::string_view text) {
    if (kvxNlsCharCount(text) > kMaxModuleNameLength) {
        msgError(session, msg::moduleNameTooLong, text);
        msgPrint(session, MessageKind::Continuation, msg::moduleNameLimit, kMaxModuleNameLength);
        return false;
    }
    session.appinfo->defaultName = text;
    return scriptNamesModule(session) || sendModule(session);
}

void dbPushModule(SessionContext& session) {
    if (scriptNamesModule(session))
        sendModule(session);
}

void dbPopModule(SessionContext& session) {
    if (session.appinfo->on)
        sendModule(session);
}

} // namespace qorbel
