// DESCRIBE as it was before release 8.0: fixed widths, plain text only, and no look inside named types.
#pragma once

#include "session/context.h"

namespace qorbel {

/// DESCRIBE name[.name[.name]][@link] [column]
bool dscDescribeV7(SessionContext& session, std::string_view args);

} // namespace qorbel
