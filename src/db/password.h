// Changing a database user's password.
#pragma once

#include "kvx/error.h"
#include "session/context.h"

#include <optional>
#include <string_view>

namespace qorbel {

enum class PasswordChangeMode {
    Connected, ///< within a session
    Logon,     ///< in place of a logon that was refused for an expired password; success begins the session
};

struct PasswordAnswers {
    Memory memory;
    Secret oldPassword{memory};
    Secret newPassword{memory};
    Secret retyped{memory};
};

/// Asks, without echo, for the old password if wanted and for the new one twice. Nothing when a read fails or the
/// user interrupts.
std::optional<PasswordAnswers> osPromptPasswords(SessionContext& session, std::string_view user, bool askForOld);

/// PASSWORD [user]: asks for the passwords without showing them, and changes the user's.
bool cmdPassword(SessionContext& session, std::string_view args);

/// Asks for the new password, and for the old one when it is needed and not given. No user means the connected one.
bool connChangePassword(SessionContext& session, std::string_view user, std::string_view oldPassword,
                        PasswordChangeMode mode);

/// Only sends the change: it asks nothing, prints nothing and keeps nothing.
[[nodiscard]] KvxStatus connChangePasswordNoPrompt(SessionContext& session, std::string_view user,
                                                   std::string_view oldPassword, std::string_view newPassword);

} // namespace qorbel
