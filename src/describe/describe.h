// The DESCRIBE command.
#pragma once

#include "session/context.h"

namespace qorbel {

/// DESCRIBE [schema.]object[@link]: lists the columns, arguments or attributes of a database object.
bool cmdDescribe(SessionContext& session, std::string_view args);

} // namespace qorbel
