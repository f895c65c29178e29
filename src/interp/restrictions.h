// Which commands a session may use: its restriction level and the product user profile.
#pragma once

#include "interp/command_table.h"

#include <string_view>

namespace qorbel {

/// Sets the restriction level, 1 to kWebRestrictLevel.
void cmdSetRestrictLevel(SessionContext& session, unsigned level);

/// 0 when nothing is restricted.
unsigned cmdGetRestrictLevel(const SessionContext& session);

/// Whether a logon may run the user's profile script.
bool cmdIsSiteProfileAllowed(const SessionContext& session);

/// Whether the session may use the command. A refusal is reported, naming the command `shownAs` if that is given.
bool cmdCheckAllowed(SessionContext& session, const CommandEntry& command, std::string_view shownAs = {});

/// The same for the command or statement that `text` begins with, comments aside. A text that is neither is allowed.
bool cmdCheckAllowed(SessionContext& session, std::string_view text, std::string_view shownAs = {});

/// Whether a line may begin with the host-command character.
bool cmdCheckHostCharAllowed(SessionContext& session);

/// Reads the connected user's profile and disables the commands that it names. False when the logon must fail.
/// A profile that cannot be read disables nothing and sets `productProfileUnavailable`.
bool cmdLoadProductUserProfile(SessionContext& session);

/// Enables what the profile had disabled.
void cmdClearProfileDisables(SessionContext& session);

} // namespace qorbel
