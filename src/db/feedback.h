// The line that says what a statement did.
#pragma once

#include "db/statement.h"

#include <cstdint>

namespace qorbel {

/// Prints the FEEDBACK line of a statement that returned or changed `rows`.
void dbPrintFeedback(SessionContext& session, CommandType type, std::uint64_t rows, StatementKind kind);

/// The lines that dbPrintFeedback prints for such a statement, blank lines included.
std::int32_t dbCountFeedbackLines(const SessionContext& session, CommandType type, std::uint64_t rows);

/// Whether statements of this type store code, whose compilation errors SHOW ERRORS can list.
bool dbCompilesStoredUnit(CommandType type);

/// Says that a statement was carried out but its code compiled with the warning of that number.
/// False, with nothing printed, for a type that compiles nothing.
bool dbPrintCompilationWarning(SessionContext& session, CommandType type, int warningCode);

} // namespace qorbel
