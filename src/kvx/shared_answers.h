#pragma once

#include "kvx/link.h"

namespace qorbel {

/// Answers ALTER SESSION and those of the interpreter's own statements whose answer is the same on every database;
/// nothing for any other statement.
std::optional<Outcome> answerShared(Link& link, const Request& request);

} // namespace qorbel
