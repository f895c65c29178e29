// Ending the session's work: at once, or when something fails.
#pragma once

#include "session/messages.h"

#include <string_view>

namespace qorbel {

/// EXIT [SUCCESS | FAILURE | WARNING | n | variable | :bind_variable] [COMMIT | ROLLBACK]. Ends the work even when it
/// is malformed.
bool cmdExit(SessionContext& session, std::string_view args);

/// WHENEVER {SQLERROR | OSERROR} {EXIT ... | CONTINUE [COMMIT | ROLLBACK | NONE]}, given the whole line.
bool cmdWhenever(SessionContext& session, std::string_view line);

/// Only the server's errors run the SQLERROR action. A statement that failed without one, because it could not be sent,
/// lets the script go on; but while the action is EXIT FAILURE or EXIT SQL.SQLCODE, not to a status of 0.
void cmdNoteFailedStatement(SessionContext& session);

/// Runs the text that WHENEVER stored. The caller has taken it out of the session.
void cmdRunWheneverAction(SessionContext& session, std::string_view action);

} // namespace qorbel
