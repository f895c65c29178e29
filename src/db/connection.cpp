#include "db/connection.h"

#include "session/messages.h"

#include <span>

namespace qorbel {
namespace {

/// Inverts every byte, which is its own undoing.
void connMaskPassword(Secret& password) {
    for (char& byte : std::span(password.data(), password.size()))
        byte = static_cast<char>(~byte);
}

} // namespace

bool connIsAdministrator(const SessionContext& session) {
    const Text& user = session.connection->user;
    return connIsPrivileged(session) || user == "SYS" || user == "SYSTEM";
}

bool requireConnection(SessionContext& session, std::string_view command) {
    if (connIsConnected(session))
        return true;
    msgError(session, msg::notConnected);
    if (!command.empty())
        msgError(session, msg::needsConnection, command);
    return false;
}

void connSetPassword(SessionContext& session, std::string_view password) {
    connMaskPassword(session.connection->password.assign(password));
}

Secret connUnmaskPassword(const SessionContext& session) {
    Secret password = session.connection->password;
    connMaskPassword(password);
    return password;
}

} // namespace qorbel
