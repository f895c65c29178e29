// Input lines with their passwords taken out, for the echo and the spool file.
#pragma once

#include "session/context.h"

#include <string_view>

namespace qorbel {

/// A logon, user/password@identifier, with stars in place of the password.
Text maskLogon(const SessionContext& session, std::string_view logon);

/// A command line with the logons of CONNECT and COPY masked. `before` holds the lines that it continues.
Text maskCommand(const SessionContext& session, std::string_view before, std::string_view line);

} // namespace qorbel
