// What a session takes from its language environment: the date format and the length semantics.
#pragma once

#include "session/context.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace qorbel {

/// The session date format, which `_DATE` uses.
struct DateFormatRecord {
    static constexpr std::string_view kFallback = "DD-MON-YY";

    Memory memory;
    Text text{kFallback, memory};
    std::size_t length = kFallback.size(); ///< the most columns that a date takes in this format
};

/// Follows SET SHIFTINOUT. UTF-8 has no shift states, so VISIBLE gets a message and has no effect.
void sesCheckCharsetOption(SessionContext& session);

/// Takes the length semantics from NLS_LENGTH_SEMANTICS.
void sesReadEnvLengthSemantics(SessionContext& session);

/// The present date and time in a date format; nothing when the format is not valid.
std::optional<Text> strFormatCurrentDate(SessionContext& session, std::string_view format);

} // namespace qorbel
