// Finds objects in the catalogue. An unquoted name is folded to lower case, as in a statement.
#pragma once

#include "kvx/postgres/session.h"

namespace qorbel::postgres {

/// As Driver::describe. Where several kinds share a name, a table or view comes first, then a routine, then a type.
std::optional<KvxObject> describeObject(Session& session, const ObjectName& name);

std::optional<std::uint64_t> findSchemaOid(Session& session, const SqlName& name);

} // namespace qorbel::postgres
