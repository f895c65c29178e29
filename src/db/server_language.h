// What a session takes over from the language settings of its database session.
#pragma once

#include "session/context.h"

namespace qorbel {

/// Brings the date format in line with the database session's. Follows a logon, and a statement that may change it.
void sesRefreshNls(SessionContext& session);

/// Takes the length semantics from the database session, after a statement that may have changed them.
void sesReadLengthSemantics(SessionContext& session);

} // namespace qorbel
