// Statements of the program's own making.
#pragma once

#include "db/statement.h"

#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>

namespace qorbel {

/// The input text for one placeholder, which is named as in the statement: ":OWNER", ":1".
struct InternalBind {
    std::string_view name;
    std::string_view value;
};

/// Runs a text the way a typed statement runs: a query prints its report, and errors are reported.
bool dbExecInternalText(SessionContext& session, std::string_view text, StatementKind kind,
                        std::initializer_list<InternalBind> binds = {});

/// The same with placeholders that need more than input texts.
bool dbExecInternalText(SessionContext& session, std::string_view text, StatementKind kind, BindCallback bind);

/// One fetched row. Its bytes last until the callback returns.
using InternalRow = std::span<const KvxValue>;

/// A statement whose rows the program reads itself. It only refers to its parts, so write it inside the call.
struct InternalStatement {
    std::string_view text;
    std::initializer_list<InternalBind> binds{};
    BindCallback bind{};                 ///< for placeholders that need more than input texts
    Callback<bool(InternalRow)> onRow{}; ///< false ends the statement as a failure, with nothing printed
    bool quiet = false;                  ///< leave errors on the handle, for the caller to judge
};

struct InternalResult {
    bool ok = false;
    int errorCode = 0; ///< the server's, and also SQLCODE; 0 when the failure was a callback's

    explicit operator bool() const { return ok; }
};

/// Runs a statement with no report, no FEEDBACK and no AUTOCOMMIT:
/// `dbExecInternalStatement(session, {.text = own::kHelp, .binds = {{":1", topic}}, .onRow = printLine})`.
InternalResult dbExecInternalStatement(SessionContext& session, const InternalStatement& statement);

/// The first value of a query's last row. Nothing when the query fails, has no row, or that value is NULL.
std::optional<Text> dbQueryValue(SessionContext& session, InternalStatement query);

} // namespace qorbel
