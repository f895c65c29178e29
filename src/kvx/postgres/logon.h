#pragma once

#include "kvx/postgres/channel.h"
#include "kvx/storage.h"

namespace qorbel::postgres {

/// Who to connect as. What is empty is left to libpq's own defaults.
struct Credentials {
    std::string user;
    Secret password{heapMemory()};
};

/// Where a server is to be found. The host may be the folder of a local socket.
struct Address {
    std::string host;
    std::string port;
};

/// Where a target leads once libpq has filled in its service and its defaults.
Address addressOf(const ConnectTarget& target);

/// A web user is a stranger to this process, and is never let in on anything of its own: its password file, its
/// environment, its client certificate, or the server's trust in whoever opened a local socket.
Connection connect(const ConnectTarget& target, const Credentials& credentials, KvxAccess access, CancelFlag& cancel);

/// Finds out, as libpq's ping does, whether a server answers at the target; it may still refuse every logon. Returns
/// its version when libpq's own defaults log on to it without asking for a password (they are never tried for the web),
/// else an empty text. Throws when no server answers within libpq's connect_timeout, or a bound of our own where that
/// is not set, and at a break.
std::string probeServer(const ConnectTarget& target, KvxAccess access, CancelFlag& cancel);

/// "PostgreSQL" and the version that the server gave at the logon.
std::string versionTextOf(const PGconn* connection);

/// Makes the server send floats, dates and text in the forms that the layer counts on.
void settleOutputForms(Channel& channel);

/// Gives `user` a new password, of which only a salted hash leaves this process. It works through a connection of its
/// own, made as `changer`, and so takes effect at once whatever becomes of the work that is pending.
void setPassword(const ConnectTarget& target, const Credentials& changer, const Credentials& user, KvxAccess access,
                 CancelFlag& cancel);

} // namespace qorbel::postgres
