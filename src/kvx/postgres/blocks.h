#pragma once

#include "kvx/postgres/session.h"

namespace qorbel::postgres {

/// Runs a block as PL/pgSQL, with its bind variables in and out. Its notices go to `output`, and the block fails if
/// they pass the limit there.
Outcome runProceduralBlock(Session& session, const Request& request, OutputBuffer& output);

} // namespace qorbel::postgres
