// SHOW ERRORS: the compilation errors that a server keeps for a stored unit.
#pragma once

#include "session/context.h"

#include <cstdint>
#include <string_view>

namespace qorbel {

struct ShowErrorsState {
    Memory memory;
    /// The unit that last compiled with errors, written as the argument of SHOW ERRORS; empty when there is none.
    Text lastDdlObject{memory};
    Text pendingHeading{memory};          ///< to be printed if the running query has rows
    std::uint64_t pendingHeadingRows = 0; ///< the rows that the query under the heading delivered
};

/// SHOW ERRORS [type [schema.]name].
bool dbShowErrors(SessionContext& session, std::string_view args);

/// Writes the pending heading, if there is one. To be called before a query's first row.
void dbPrintPendingHeading(SessionContext& session);

/// Makes the unit that a CREATE or ALTER names the default of SHOW ERRORS. False, with no default left, when the
/// statement names none.
bool dbRememberLastDdlObject(SessionContext& session, std::string_view text);

/// Skips white space and takes a name up to white space, a parenthesis or a comma that is not between double quotes.
std::string_view dbNextUnitName(std::string_view& text);

} // namespace qorbel
