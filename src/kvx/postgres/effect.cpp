/*
 * Sorts a statement by what it does to the transaction, from its function and leading words alone,
 * without asking the server. The checks run from the cheapest to the most particular: known row
 * changes, a COPY to refuse, CONCURRENTLY, then the table of leading words. The lexer goes to the
 * helpers by value, so their scanning leaves effectOf's own just behind the first word.
 */
#include "kvx/postgres/effect.h"

#include "kvx/failure.h"

#include <utility>

namespace qorbel::postgres {
namespace {

struct LeadingWords {
    std::string_view first;
    std::string_view second; ///< Empty for any.
    Effect effect;
};

// The first match wins, so a row with a second word must stand before the row that takes any:
// COMMIT PREPARED is Unknown, whereas COMMIT WORK falls through to Commits.
constexpr LeadingWords kEffects[] = {
    {"abort", "", Effect::Unwinds},
    {"begin", "", Effect::Begins},
    {"commit", "prepared", Effect::Unknown},
    {"commit", "", Effect::Commits},
    {"declare", "", Effect::Holds},
    {"end", "", Effect::Commits},
    {"lock", "", Effect::Holds},
    {"notify", "", Effect::Changes},
    {"prepare", "transaction", Effect::Commits},
    {"release", "", Effect::Unwinds},
    {"rollback", "prepared", Effect::Unknown},
    {"rollback", "", Effect::Unwinds},
    {"savepoint", "", Effect::Savepoint},
    {"set", "constraints", Effect::Holds},
    {"set", "local", Effect::Holds},
    {"set", "transaction", Effect::SetsMode},
    {"set", "transaction_deferrable", Effect::SetsMode},
    {"set", "transaction_isolation", Effect::SetsMode},
    {"set", "transaction_read_only", Effect::SetsMode},
    {"start", "", Effect::Begins},
    {"vacuum", "", Effect::None},
};

/// Such a statement commits as it goes, and a rollback of its last stage would leave its work half done.
bool worksConcurrently(const ScannedSql& sql, const SqlToken& first, SqlLexer lexer) {
    using enum KvxFunction;
    if (sql.function != CreateIndex && sql.function != DropIndex && sql.function != AlterTable && !first.is("reindex"))
        return false;
    // A name after a dot, as in s.concurrently, is not the keyword.
    for (SqlToken before, token = lexer.next(); token; before = std::exchange(token, lexer.next()))
        if (token.is("concurrently") && !before.is("."))
            return true;
    return false;
}

void refuseClientCopy(SqlLexer lexer) {
    for (SqlToken token = lexer.next(); token; token = lexer.next()) {
        // Depth keeps out the FROM of an inner query: in COPY (SELECT a FROM t) TO STDOUT only the
        // TO counts.
        const bool namesFile = lexer.depth() == 0 && (token.is("from") || token.is("to"));
        if (namesFile && (lexer.peek().is("stdin") || lexer.peek().is("stdout")))
            throw makeFailure(kvn::kNotSupported, "COPY through STDIN or STDOUT is not supported", lexer.peek().offset);
    }
}

} // namespace

Effect effectOf(const ScannedSql& sql) {
    if (kvxChangesRows(sql.function))
        return Effect::Changes;
    SqlLexer lexer(sql.text, SqlDialect::Postgres);
    const SqlToken first = lexer.next();
    if (first.is("copy"))
        refuseClientCopy(lexer);
    if (worksConcurrently(sql, first, lexer))
        return Effect::None;
    for (const LeadingWords& row : kEffects)
        if (first.is(row.first) && (row.second.empty() || lexer.peek().is(row.second)))
            return row.effect;
    // A COPY that names a file ends here too, unless its function already counted as a change.
    return Effect::Unknown;
}

} // namespace qorbel::postgres
