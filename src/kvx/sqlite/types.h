#pragma once

// A SQLite column may hold values of any kind, whatever its declaration says, so a result column is typed from both.

#include "kvx/types.h"

namespace qorbel {

/// The kinds of value that a column has been seen to hold, or may hold.
struct SqliteKinds {
    bool numbers = false;
    bool text = false;
    bool blobs = false;
};

/// A column as its declared type describes it. An expression has an empty one, and starts as text.
KvxColumn describeSqliteColumn(std::string name, std::string_view declaredType);

/// Settles the type of a column by its first values: an expression takes theirs, and a column that holds a value which
/// does not fit its declaration becomes text, which shows every value as it is.
void settleSqliteColumn(KvxColumn& column, std::string_view declaredType, SqliteKinds seen);

/// The kinds of value that a type shows truly.
SqliteKinds kindsShownBy(KvxType type);

} // namespace qorbel
