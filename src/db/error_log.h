// SET ERRORLOGGING: a copy of each error in a table of the database.
#pragma once

#include "session/context.h"

#include <string_view>

namespace qorbel {

inline constexpr std::string_view kDefaultErrorLogTable = "QBERRORLOG";

/// What a server error's later lines have in place of the statement.
inline constexpr std::string_view kStatementAsAbove = "as above";

struct ErrorLogState {
    Memory memory;
    bool errorLogBusy = false; ///< nothing is logged while this is set
    Text errorLogSchema{memory};
    Text errorLogTable{kDefaultErrorLogTable, memory};
    Text errorLogScript{memory}; ///< the running script, kept up to date by the script commands
    Text errorLogIdentifier{memory};
    Secret errorLogStatement{memory}; ///< the statement that failed, until a row takes it
    Secret passwords{memory};         ///< those of the latest failed statement, which each line of its error may quote
};

enum class ErrorLogOption { Schema, Table, Identifier };

/// Stores a text option. An empty or overlong text is refused.
bool elogSetOption(SessionContext& session, ErrorLogOption option, std::string_view text);

/// Whether the database knows the table that the options name. Prints nothing.
bool elogCheckTable(SessionContext& session);

/// Deletes the table's rows.
bool elogTruncateTable(SessionContext& session);

/// Switches logging off and puts its options back to their defaults.
void elogResetSettings(SessionContext& session);

/// Whether an error printed now is to be logged.
bool elogIsActive(const SessionContext& session);

/// Whether a statement inserts into the log table, so that its failure must not be logged there.
bool elogIsLogInsert(const SessionContext& session, std::string_view statement);

/// While logging is active, keeps the text of a failed statement for the next row.
void elogKeepStatement(SessionContext& session, std::string_view statement);

/// The message of a failure is done: its statement no longer stands above the rows that follow, nor masks them.
void elogEndFailure(SessionContext& session);

/// While logging is active, logs one line of an error with the kept statement, which is then forgotten, or else with
/// `statement`: the command line, or kStatementAsAbove. Passwords are left out, and nothing is logged while CONNECT,
/// PASSWORD or COPY runs; SQLCODE and the error handle stay as they are. When the row cannot be inserted, logging is
/// switched off.
bool elogInsertErrorRow(SessionContext& session, std::string_view errorText, std::string_view statement);

} // namespace qorbel
