// What the administration commands share.
#pragma once

#include "db/call.h"
#include "session/messages.h"

#include <string_view>

namespace qorbel {

/// The first release that has container databases.
inline constexpr Version kContainerRelease{12, 0};

/// A server whose release is not known yet is taken to be as new as this program.
inline bool admMayHaveContainers(const SessionContext& session) {
    return session.release == Version{} || sysvVersionAtLeast(session, kContainerRelease);
}

/// Runs a statement whose errors are printed without a heading. Returns 0, or else the server's error number.
int admExecuteSql(SessionContext& session, std::string_view statement);

/// The same, followed by `confirmation` when the statement succeeds.
int admExecuteSql(SessionContext& session, std::string_view statement, MessageFor<> confirmation);

/// Prints what a private call left on the error handle. After a failure it sets SQLCODE, runs the WHENEVER SQLERROR
/// action and returns false.
bool admPrintClientError(SessionContext& session, KvxStatus status);

/// Makes a call of kvx/instance.h on the session's connection, and reports how it went.
template <class Routine, class... Arguments>
bool admCall(SessionContext& session, Routine routine, Arguments&&... arguments) {
    return admPrintClientError(session,
                               dbCall(session, routine, dbConnection(session), std::forward<Arguments>(arguments)...));
}

enum class LogonKind { Full, Preliminary };

/// Logs on again with the credentials of the latest logon. A failure is reported, and leaves no connection.
bool admReconnect(SessionContext& session, LogonKind kind);

} // namespace qorbel
