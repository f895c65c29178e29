// The parts of a logon, and the questions for those that are missing.
#pragma once

#include "kvx/connection.h"
#include "session/context.h"

#include <string_view>

namespace qorbel {

struct Credentials {
    Memory memory;
    Text user{memory};
    Secret password{memory};
    Text identifier{memory};
    Text edition{memory};
    KvxAsCode asCode = KvxAsCode::None;

    bool isPrivileged() const { return asCode != KvxAsCode::None && asCode != KvxAsCode::Nolog; }

    /// Whether there is nothing left to ask.
    bool isComplete() const {
        return asCode == KvxAsCode::Nolog || user.starts_with('/') || (!user.empty() && !password.empty());
    }

    /// What the client layer is to log on with. It refers to this record.
    KvxLogon logon() const {
        const bool external = password.empty() && (user.starts_with('/') || isPrivileged());
        return {user, password.view(), edition, asCode, external};
    }
};

/// Takes over the parts that a connect string gives, and keeps the others. A malformed one is reported.
bool connReadConnectString(SessionContext& session, std::string_view text, Credentials& credentials);

enum class ReplyStatus { Given, TooLong, EndOfInput, Failed };

/// Asks for a user name, to which a whole connect string is a good answer. One that is too long is reported.
ReplyStatus connPromptConnectString(SessionContext& session, Secret& reply);

/// Asks for the user name and the password, as far as they are missing. False when the logon is not to go on.
bool connPromptCredentials(SessionContext& session, Credentials& credentials);

} // namespace qorbel
