// The preferences of the web front end, which names each by its row in a table that never changes.
#pragma once

#include "session/context.h"

#include <cstdint>
#include <optional>
#include <span>

namespace qorbel {

/// The value of a row as the front end shows it; nothing for a key outside the table.
std::optional<Text> webGetVariable(SessionContext& session, std::int32_t key);

/// Sets the rows to the values at the same positions. A key outside the table and an empty or missing value are passed
/// over; a refused value is reported, and the rest are still applied.
void webApplyVariables(SessionContext& session, std::span<const std::int32_t> keys, std::span<const Text> values);

} // namespace qorbel
