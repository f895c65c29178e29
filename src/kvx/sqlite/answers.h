#pragma once

#include "kvx/driver.h"

namespace qorbel {

/// SQLite's answer to one of the interpreter's own statements; nothing when it has none of its own.
std::optional<Outcome> answerFromSqlite(Driver& driver, const Request& request, std::string_view userName);

} // namespace qorbel
