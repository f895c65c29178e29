// Reading and loading whole tables.
#pragma once

#include "kvx/bulk.h"
#include "kvx/sqlite/database.h"

namespace qorbel {

/// `beginChange` makes the session ready for a change, as the driver does before a statement.
std::unique_ptr<BulkAccess> makeSqliteBulkAccess(Driver& driver, SqliteDatabase& database,
                                                 std::function<void()> beginChange);

/// The columns of a compiled statement, as they are declared.
std::vector<PrecompColumn> declaredColumns(sqlite3_stmt* statement);

std::unique_ptr<BulkSource> makeSqliteSource(SqliteDatabase& database, const Request& query, bool readAtOnce);

/// What SQLite does to a value on storing it in a column.
enum class Affinity { None, Text, Numeric, Real };

Affinity affinityOf(std::string_view declaredType);

/// The declared type of a statement's column; empty for an expression.
std::string_view declaredTypeAt(sqlite3_stmt* statement, int index);

} // namespace qorbel
