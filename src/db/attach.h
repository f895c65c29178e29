// The steps by which a connection comes and goes. Unless a contract says otherwise, the caller reports a failure.
#pragma once

#include "kvx/connection.h"
#include "session/context.h"

#include <string_view>

namespace qorbel {

/// Attaches to `identifier` (empty: the default database), which must answer, and shows the server's notice. For SET
/// INSTANCE; a logon attaches by itself.
[[nodiscard]] KvxStatus connAttachInstance(SessionContext& session, std::string_view identifier);

/// Detaches from the server, reporting a failure.
void connDetachInstance(SessionContext& session);

/// Attaches afresh to `identifier` (empty: that of SET INSTANCE, else the default database) and logs on.
/// The texts may be those of the connection record.
[[nodiscard]] KvxStatus connAttachAndLogon(SessionContext& session, std::string_view identifier, const KvxLogon& logon);

/// Logs on to the attached server, attaching again while it asks for that, and records the new state.
[[nodiscard]] KvxStatus connOpenSession(SessionContext& session, const KvxLogon& wanted);

/// Records a session that the server has begun, and reads its release.
void connNoteSessionBegun(SessionContext& session, const KvxLogon& logon);

/// Reads the release of a fully connected server, or of one attached without a connection, into the session,
/// _K_VERSION and _K_RELEASE. The release is the call interface's, and known at once; a version text that the server
/// has not told leaves _K_VERSION empty.
void connReadServerRelease(SessionContext& session);

/// Whether the instance of a preliminary logon runs, but lets no new session in (it is shutting down, or not yet open).
bool connInstanceRefusesSessions(SessionContext& session);

/// Empties _K_VERSION and _K_RELEASE.
void connClearServerVersion(SessionContext& session);

/// Commits and ends the user session, leaving the connection record as it is.
[[nodiscard]] KvxStatus connEndSession(SessionContext& session);

/// Commits, logs off and forgets all that belonged to the connection; the server stays attached. False when the
/// session did not end well, which has been reported: its work may be lost. Without a connection it does nothing.
bool connLogoff(SessionContext& session);

} // namespace qorbel
