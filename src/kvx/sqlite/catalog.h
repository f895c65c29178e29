#pragma once

// What SQLite knows about its tables and views. Its names never depend on case, quoted or not.

#include "kvx/driver.h"

namespace qorbel {

/// As Driver::describe and Driver::findSchema. The schemas are the attached databases.
std::optional<KvxObject> describeSqliteObject(Driver& driver, const ObjectName& name);
std::optional<std::uint64_t> findSqliteSchema(Driver& driver, const SqlName& name);

} // namespace qorbel
