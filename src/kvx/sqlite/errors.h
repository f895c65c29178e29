#pragma once

#include "kvx/failure.h"

#include <sqlite3.h>

namespace qorbel {

/// The last error of a database, numbered, and located in the statement `text` where that can be done.
Failure sqliteFailure(sqlite3* handle, std::string_view text);

} // namespace qorbel
