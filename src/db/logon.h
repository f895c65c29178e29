// CONNECT and DISCONNECT.
#pragma once

#include "session/context.h"

#include <string_view>

namespace qorbel {

/// CONNECT [user[/password][@identifier] [AS privilege] [EDITION=name]]: asks for what is missing, and logs on in
/// place of the present connection.
bool cmdConnect(SessionContext& session, std::string_view args);

/// CONNECT with a password that is no part of the text, so that it may hold any character.
bool connConnect(SessionContext& session, std::string_view args, std::string_view password);

/// DISCONNECT: commits and logs off. False when that commit failed, which has been reported.
bool cmdDisconnect(SessionContext& session, std::string_view args);

/// The logon of CONNECT, without its confirmation and its start-up scripts.
bool connLogon(SessionContext& session, std::string_view connectText, std::string_view password = {});

enum class LogonOutcome { LoggedOn, Failed, EndOfInput };

/// Logs on with `connectText`, or with a reply to the user-name prompt when that is blank. Only a reply that is too
/// long is asked for again, `tries` times in all.
LogonOutcome connPromptLogon(SessionContext& session, std::string_view connectText, unsigned tries);

} // namespace qorbel
