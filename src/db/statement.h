// The record that carries one statement through its execution.
#pragma once

#include "db/command_type.h"
#include "kvx/callback.h"
#include "kvx/statement.h"
#include "session/context.h"

#include <cstdint>
#include <string_view>

namespace qorbel {

struct SelectList;
struct StatementRecord;

/// Where a statement comes from. It decides the heading of its errors and what is printed after it.
enum class StatementKind {
    SqlBuffer = 1,
    Autotrace,
    InternalQuery,
    InternalStatement,
    Cursor, ///< already executed by the server; only its rows are left to print
    Show,
    Execute,
    Administration,
    Xquery,
};

/// Gives a prepared statement's placeholders their values. It reports its own failures.
using BindCallback = Callback<bool(SessionContext&, StatementRecord&)>;

/// Lives on the stack of whoever runs the statement, for one execution.
struct StatementRecord {
    StatementKind kind;
    std::string_view text{};
    BindCallback bindCallback{};
    KvxStatement statementHandle{};
    CommandType commandType = CommandType::Unknown;
    Owned<SelectList> selectList{};
    std::uint64_t rowsDelivered = 0; ///< the rows handed to the report so far
};

/// Prepares the record's text, and so learns its command type. Prints nothing.
[[nodiscard]] KvxStatus dbPrepareStatement(SessionContext& session, StatementRecord& statement);

} // namespace qorbel
