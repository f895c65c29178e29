// Stopwatches.
#pragma once

#include "session/context.h"

#include <cstdint>
#include <string_view>

namespace qorbel {

struct TimingTimer {
    Text name;
    std::int64_t startTime; ///< in milliseconds
};

struct TimerStack {
    Memory memory;
    Vector<TimingTimer> running{memory}; ///< the newest last
};

/// TIMING [START [name] | SHOW | STOP]. SET TIMING ON brackets a statement with the texts "START" and "STOP".
bool cmdTiming(SessionContext& session, std::string_view args);

/// The line that reports so many milliseconds.
Text cmdFormatElapsedTime(SessionContext& session, std::int64_t milliseconds);

} // namespace qorbel
