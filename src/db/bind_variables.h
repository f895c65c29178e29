// Bind variables: the values that statements refer to as :name, and VARIABLE, which declares them.
#pragma once

#include "session/context.h"

#include <cstdint>
#include <string_view>

namespace qorbel {

struct BindVariable;
struct StatementRecord;

struct BindState {
    Memory memory;
    Vector<Owned<BindVariable>> bindVariables{memory}; ///< in the order of their first declaration
    Text autoprintCommand{memory};                     ///< the PRINT for the latest statement's variables, or empty
    bool autoprinting = false;                         ///< that PRINT is running
};

/// VARIABLE [name [type]]: declares a bind variable, or lists one or all of them.
bool cmdVariable(SessionContext& session, std::string_view args);

/// The variable of that name in any letter case, or null.
BindVariable* bindFindVariable(SessionContext& session, std::string_view name);

/// The bind callback of the user's statements: binds each placeholder to the variable of its name.
bool bindBindStatement(SessionContext& session, StatementRecord& statement);

/// A bind variable read as an exit status.
struct BindInteger {
    enum class Outcome { Converted, NotDeclared, NotANumber };

    Outcome outcome;
    std::int32_t value = 0;
};

/// Reads the variable `name`, with or without its colon. A fraction is dropped.
BindInteger bindValueAsInt(SessionContext& session, std::string_view name);

/// PRINT [name ...]: shows bind variables, all of them when none is named.
bool cmdPrint(SessionContext& session, std::string_view args);

/// Follows a block: with AUTOPRINT on, prints the variables that it mentioned. SQLCODE stays as the block left it.
void bindRunAutoprint(SessionContext& session);

} // namespace qorbel
