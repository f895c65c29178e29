// The COPY command.
#pragma once

#include "session/context.h"

namespace qorbel {

/// COPY [FROM logon] [TO logon] mode table [(columns)] USING query: moves the rows of a query into a table.
bool cmdCopy(SessionContext& session, std::string_view args);

} // namespace qorbel
