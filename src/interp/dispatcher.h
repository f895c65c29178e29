// Runs one command line.
#pragma once

#include "session/context.h"

#include <string_view>

namespace qorbel {

enum class DispatchResult {
    UnknownCommand = -1,
    Refused = 0, ///< nested too deeply, restricted or disabled
    Done = 1,    ///< whatever the handlers returned
};

/// Runs every command of the line, which must stay unchanged meanwhile. Handlers may call it in their turn.
DispatchResult cmdDispatchLine(SessionContext& session, std::string_view line);

/// The line of the outermost command that is running, for the error log; empty when none is.
std::string_view cmdCurrentLine(const SessionContext& session);

/// Reports an option that a command does not have. Returns false.
bool cmdReportInvalidOption(SessionContext& session);

} // namespace qorbel
