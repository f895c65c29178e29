#pragma once

#include "kvx/postgres/session.h"

namespace qorbel::postgres {

/// The lines of the plan that the server has for a statement, which is not run.
std::vector<std::string> planOf(Session& session, const Request& request);

} // namespace qorbel::postgres
