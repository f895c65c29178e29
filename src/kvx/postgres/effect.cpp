#include "kvx/postgres/effect.h"

#include "kvx/failure.h"

namespace qorbel::postgres {
namespace {

struct LeadingWords {
    std::string_view first;
    std::string_view second; ///< Empty for any.
    Effect effect;
};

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
};

void refuseClientCopy(SqlLexer lexer) {
    for (SqlToken token = lexer.next(); token; token = lexer.next()) {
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
    for (const LeadingWords& row : kEffects)
        if (first.is(row.first) && (row.second.empty() || lexer.peek().is(row.second)))
            return row.effect;
    return Effect::Unknown;
}

} // namespace qorbel::postgres
