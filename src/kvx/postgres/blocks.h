#pragma once

#include "kvx/postgres/session.h"

namespace qorbel::postgres {

/// Runs a block as PL/pgSQL, with its bind variables in and out.
Outcome runProceduralBlock(Session& session, const Request& request);

} // namespace qorbel::postgres
