#pragma once

#include "kvx/own_answers.h"

namespace qorbel {

/// The answers to the dictionary queries of the older DESCRIBE, which any driver's describe calls can give.
std::span<const OwnAnswer> dictionaryAnswers();

} // namespace qorbel
