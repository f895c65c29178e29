// The display of single variables, for SHOW's handlers and for SHOWMODE.
#pragma once

#include "sysvar/table.h"

namespace qorbel {

/// Writes the line "name value".
void sysvShowLine(SessionContext& session, const SystemVariableEntry& variable, std::string_view value);

/// Display the variable before and after SET changes it, as far as SHOWMODE asks for that.
void sysvShowOldValue(SessionContext& session, const SystemVariableEntry& variable);
void sysvShowNewValue(SessionContext& session, const SystemVariableEntry& variable);

} // namespace qorbel
