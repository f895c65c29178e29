#pragma once

#include "kvx/own_answers.h"

namespace qorbel::postgres {

/// What PostgreSQL has to say to the interpreter's own statements.
std::span<const OwnAnswer> ownAnswers();

} // namespace qorbel::postgres
