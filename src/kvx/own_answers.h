#pragma once

// How a driver answers the statements of kvx/own_statements.h: from a table of "this statement, that answer".
//
// Each driver's table covers kUserName, kProductProfile, kWithheldRoles, kContainerState, kSetModule, kCreateErrorLog,
// kInsertErrorLog, kShowParameters, kShowSpParameters and kShowContainerName. The other statements have answers that
// all drivers share, and a driver's own row overrides those.

#include "kvx/driver.h"
#include "kvx/own_statements.h"

namespace qorbel {

/// One of the interpreter's statements, recognised.
struct OwnCall {
    Driver& driver;
    const Request& request;
    std::vector<std::string_view> parts; ///< What stood for each "%s".

    /// Runs `sql` in place of the statement. Each "%s" in it takes the next part, and its placeholders are the
    /// statement's.
    Outcome run(std::string_view sql) const;

    /// The text bound to the statement's first placeholder; empty for NULL.
    std::string_view firstBind() const;
};

/// A row of a driver's table: either `{statement, sql}` or `{statement, {}, function}`.
struct OwnAnswer {
    std::string_view statement;
    std::string_view sql;
    Outcome (*answer)(const OwnCall&) = nullptr;
};

/// The answer of the first row whose statement the request is; nothing when there is none.
std::optional<Outcome> answerFromTable(std::span<const OwnAnswer> table, Driver& driver, const Request& request);

/// What stood for each "%s" of `statement` in `text`; nothing when the text is not that statement.
std::optional<std::vector<std::string_view>> matchOwnStatement(std::string_view statement, std::string_view text);

/// A result with text columns of these names and no rows: the answer about something that the database does not have.
Outcome noRows(std::initializer_list<std::string_view> columnNames);

/// A result of one row and one column.
Outcome oneValue(std::string_view columnName, KvxType type, std::string_view value);

} // namespace qorbel
