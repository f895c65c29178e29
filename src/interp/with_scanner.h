// Finds a WITH clause that declares functions or procedures. Such a statement holds semicolons of its own, so it must
// be entered like a block.
#pragma once

#include <string_view>

namespace qorbel {

/// What the scanner remembers between the lines of one statement.
struct WithScanState {
    bool inLiteral = false;
    bool afterWith = false;
    bool afterRoutineWord = false; ///< FUNCTION or PROCEDURE followed WITH
    bool namesQueryBlock = false;  ///< a parenthesis, AS or IS showed that word to be the name of a query block
};

/// Scans the next line of a statement. True when it holds the name of a routine that WITH declares.
bool lexIsWithProcedural(WithScanState& state, std::string_view line);

} // namespace qorbel
