// Sending a statement with its placeholders bound.
#pragma once

#include "kvx/postgres/results.h"
#include "kvx/postgres/rewrite.h"

namespace qorbel::postgres {

/// A variable's value as an argument of its own type.
Argument argumentOf(const Parameter& parameter);

/// Gives a variable a value that the server sent. A cursor is read at once, as the transaction may soon end.
void assignFromServer(Session& session, Parameter& parameter, const KvxValue& value);

/// One statement to send.
struct Binding {
    const Request& request;
    Rewrite rewrite{request.sql.text};       ///< Edits other than those of the placeholders.
    std::vector<std::size_t> inferredUses{}; ///< Offsets of the placeholders whose type the server is to choose.
};

/// Numbers the placeholders, hands the command to `send`, and locates its failure.
///
/// PostgreSQL never turns a numeric into an integer by itself, and cannot always tell what type a text stands for. When
/// it refuses a statement for either reason, which is before anything has run, `send` is tried with other types.
Outcome sendBound(Session& session, const Binding& binding, const std::function<Outcome(const Command&)>& send);

} // namespace qorbel::postgres
