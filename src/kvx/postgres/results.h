// The rows of statements.
#pragma once

#include "kvx/postgres/session.h"

namespace qorbel::postgres {

/// A column by its type's number alone. One of a composite or an array type starts as text.
KvxColumn describeColumn(std::string name, Oid type, int typeModifier);

std::vector<KvxColumn> describeColumns(const PGresult* result);

/// The bytes of a bytea, from either of its text forms.
void decodeBytea(std::string_view text, std::string& bytes);

/// How much of a statement's result is read before the statement returns.
enum class Reading { Streamed, Whole };

/// Runs a command. If it returns rows they are the outcome's one result.
Outcome runCommand(Session& session, const Command& command, Effect effect, Reading reading,
                   OutputLimit limit = OutputLimit::Ignored);

/// Takes the rows that are left in a cursor of the server's, and closes it.
Rows drainCursor(Session& session, std::string_view name);

} // namespace qorbel::postgres
