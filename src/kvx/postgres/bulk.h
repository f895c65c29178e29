// Reading and loading whole tables.
#pragma once

#include "kvx/bulk.h"
#include "kvx/postgres/driver.h"

namespace qorbel::postgres {

std::unique_ptr<BulkAccess> makeBulkAccess(PostgresDriver& driver);

/// Loads rows into the listed columns of a table.
std::unique_ptr<BulkLoader> makeLoader(Session& session, std::string_view table, std::string_view columnList);

} // namespace qorbel::postgres
