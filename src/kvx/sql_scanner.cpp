#include "kvx/sql_scanner.h"

#include <algorithm>
#include <initializer_list>

namespace qorbel {
namespace {

using enum KvxFunction;

struct Verb {
    std::string_view word;
    KvxFunction function;
};

/// The statements that their first word tells apart.
constexpr Verb kVerbs[] = {{"insert", Insert},
                           {"select", Select},
                           {"update", Update},
                           {"delete", Delete},
                           {"replace", Insert},
                           {"merge", Merge},
                           {"commit", Commit},
                           {"end", Commit},
                           {"abort", Rollback},
                           {"savepoint", Savepoint},
                           {"release", ReleaseSavepoint},
                           {"start", StartTransaction},
                           {"explain", Explain},
                           {"grant", Grant},
                           {"revoke", Revoke},
                           {"lock", Lock},
                           {"comment", Comment},
                           {"analyze", Analyze},
                           {"analyse", Analyze},
                           {"truncate", Truncate},
                           {"call", Call},
                           {"do", Block},
                           {"values", Other},
                           {"table", Other},
                           {"show", Other},
                           {"pragma", Other},
                           {"vacuum", Other},
                           {"reindex", Other},
                           {"attach", Other},
                           {"detach", Other},
                           {"refresh", Other},
                           {"cluster", Other},
                           {"checkpoint", Other},
                           {"reset", Other},
                           {"discard", Other},
                           {"listen", Other},
                           {"unlisten", Other},
                           {"notify", Other}};

struct ObjectKind {
    std::string_view word;
    KvxFunction create;
    KvxFunction alter;
    KvxFunction drop;
};

constexpr ObjectKind kObjectKinds[] = {
    {"table", CreateTable, AlterTable, DropTable},
    {"index", CreateIndex, AlterIndex, DropIndex},
    {"view", CreateView, AlterView, DropView},
    {"materialized", CreateMaterializedView, AlterMaterializedView, DropMaterializedView},
    {"sequence", CreateSequence, AlterSequence, DropSequence},
    {"trigger", CreateTrigger, AlterTrigger, DropTrigger},
    {"function", CreateFunction, AlterFunction, DropFunction},
    {"procedure", CreateProcedure, AlterProcedure, DropProcedure},
    {"type", CreateType, AlterType, DropType},
    {"schema", CreateSchema, AlterOther, DropSchema},
    {"database", CreateDatabase, AlterDatabase, DropDatabase},
    {"user", CreateUser, AlterUser, DropUser},
    {"role", CreateRole, AlterRole, DropRole},
    {"session", CreateOther, AlterSession, DropOther},
    {"system", CreateOther, AlterSystem, DropOther},
};

bool isOneOf(const SqlToken& token, std::initializer_list<std::string_view> words) {
    return std::ranges::any_of(words, [&](std::string_view word) { return token.is(word); });
}

KvxFunction functionOfVerb(const SqlToken& token) {
    const auto verb = std::ranges::find_if(kVerbs, [&](const Verb& row) { return token.is(row.word); });
    return verb == std::end(kVerbs) ? Unknown : verb->function;
}

ObjectKind objectKind(SqlLexer& lexer) {
    SqlToken token = lexer.next();
    while (isOneOf(token, {"or", "replace", "temp", "temporary", "global", "local", "unlogged", "unique", "virtual",
                           "foreign", "recursive", "constraint", "event"}))
        token = lexer.next();
    const auto kind = std::ranges::find_if(kObjectKinds, [&](const ObjectKind& row) { return token.is(row.word); });
    if (kind == std::end(kObjectKinds) || (token.is("user") && lexer.accept("mapping")))
        return {{}, CreateOther, AlterOther, DropOther};
    return *kind;
}

/// The statement that follows the common table expressions. Its verb comes right after a closing parenthesis, or after
/// a SEARCH or CYCLE clause, and is never the name of a further expression.
KvxFunction functionAfterWith(SqlLexer& lexer) {
    const int outer = lexer.depth();
    SqlToken previous = lexer.next();
    for (SqlToken token = lexer.next(); token && lexer.depth() >= outer; previous = token, token = lexer.next()) {
        if (lexer.depth() > outer || previous.is(",") || previous.is("recursive"))
            continue;
        const KvxFunction function = functionOfVerb(token);
        if (function == Select || kvxChangesRows(function))
            return function;
    }
    return Select;
}

KvxFunction functionAfterBegin(SqlLexer& lexer) {
    const SqlToken token = lexer.next();
    const bool startsTransaction = !token || isOneOf(token, {";", "transaction", "work", "deferred", "immediate",
                                                             "exclusive", "isolation", "read", "deferrable", "not"});
    // A procedure or its schema may be named like one of those words.
    return startsTransaction && !isOneOf(lexer.peek(), {"(", "."}) ? StartTransaction : Block;
}

/// A DECLARE with no BEGIN declares a cursor.
KvxFunction functionAfterDeclare(SqlLexer& lexer) {
    while (const SqlToken token = lexer.next()) {
        if (token.is("begin"))
            return Block;
    }
    return Other;
}

KvxFunction functionAfterSet(SqlLexer& lexer) {
    SqlToken token = lexer.next();
    if (isOneOf(token, {"local", "session"}))
        token = lexer.next();
    if (token.is("transaction"))
        return SetTransaction;
    if (token.is("constraints"))
        return SetConstraints;
    return token.is("role") ? SetRole : Other;
}

KvxFunction functionAfterRollback(SqlLexer& lexer) {
    if (!lexer.accept("work"))
        lexer.accept("transaction");
    return lexer.accept("to") ? RollbackToSavepoint : Rollback;
}

bool definesCode(KvxFunction function) {
    return function == CreateTrigger || function == CreateFunction || function == CreateProcedure;
}

/// Steps over the definition of stored code, whose body may hold statements between BEGIN and END, and returns the
/// token that ends it.
SqlToken skipDefinition(SqlLexer& lexer) {
    bool inBody = false;
    for (SqlToken previous;;) {
        const SqlToken token = lexer.next();
        if (!token || (token.is(";") && !inBody && lexer.depth() == 0))
            return token;
        if (token.is("begin") && lexer.depth() == 0)
            inBody = true;
        else if (token.is("end") && isOneOf(previous, {";", "atomic"}))
            inBody = false;
        previous = token;
    }
}

/// Collects the placeholders of a statement or block and returns the token that ends it.
SqlToken scanTokens(SqlLexer& lexer, ScannedSql& sql) {
    for (;;) {
        const SqlToken token = lexer.next();
        if (!token || (token.text == ";" && !sql.isBlock && lexer.depth() == 0))
            return token;
        if (token.kind == SqlToken::Kind::Placeholder)
            sql.placeholders.push_back(token);
    }
}

} // namespace

KvxFunction classifySql(SqlLexer lexer) {
    SqlToken token = lexer.next();
    while (token.is("("))
        token = lexer.next();
    if (const KvxFunction function = functionOfVerb(token); function != Unknown)
        return function;
    if (token.is("with"))
        return functionAfterWith(lexer);
    if (token.is("create"))
        return objectKind(lexer).create;
    if (token.is("alter"))
        return objectKind(lexer).alter;
    if (token.is("drop"))
        return objectKind(lexer).drop;
    if (token.is("rollback"))
        return functionAfterRollback(lexer);
    if (token.is("set"))
        return functionAfterSet(lexer);
    if (token.is("begin"))
        return functionAfterBegin(lexer);
    if (token.is("declare"))
        return functionAfterDeclare(lexer);
    return token.is("<") && lexer.accept("<") ? Block : Unknown;
}

ScannedSql scanSql(std::string_view text, SqlDialect dialect) {
    SqlLexer lexer(text, dialect);
    ScannedSql sql{text, classifySql(lexer)};
    sql.isBlock = sql.function == Block && !lexer.peek().is("do");
    // Most statements can have neither a placeholder nor an early end, and need not be read any further.
    // The ";" is sought first: when the text is the rest of a long block, one is near.
    if (text.find(';') == text.npos && text.find(':') == text.npos) {
        sql.length = text.size();
        return sql;
    }
    sql.length = (definesCode(sql.function) ? skipDefinition(lexer) : scanTokens(lexer, sql)).offset;

    SqlToken following = lexer.next();
    while (following.is(";"))
        following = lexer.next();
    sql.secondStatement = following ? following.offset : 0;
    return sql;
}

} // namespace qorbel
