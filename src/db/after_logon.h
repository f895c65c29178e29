// Brings a session in line with a new connection.
#pragma once

#include "session/context.h"

#include <string_view>

namespace qorbel {

/// Follows a logon as `user`: sets the predefined variables and applies the product user profile and the settings
/// that live on the server. False when the connection must not be used.
bool connAfterLogon(SessionContext& session, std::string_view user);

/// Sets SHOW USER, _USER and _PRIVILEGE for a logon as `givenUser`; with no name and no connection it clears them.
/// False when the server forbids the user to go on, which has been reported.
bool connSetUserVariables(SessionContext& session, std::string_view givenUser = {});

/// Defines the columns of the program's own reports, and starts the site and user profiles.
void connRunStartupScripts(SessionContext& session);

} // namespace qorbel
