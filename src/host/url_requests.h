// Reading a script from a URL on a host's behalf.
#pragma once

#include "qorbel/qorbel.h"

namespace qorbel {

/// Serves one step of QORBEL_GET_URL. Nothing is printed.
bool apiServeUrlRequest(SessionContext& session, ApiRequest& request);

} // namespace qorbel
