// A DO block takes no arguments and returns nothing, and a function made for the purpose would be an object left in
// the database. So each bind variable becomes a variable of an enclosing block, and its value travels in and out
// through a setting that lasts for the transaction: "=" and the value, or the empty text for NULL.
#include "kvx/postgres/blocks.h"

#include "kvx/postgres/calls.h"

#include <fmt/core.h>

#include <algorithm>

namespace qorbel::postgres {
namespace {

constexpr std::string_view kBodyLabel = "qorbel_body";

std::string variableOf(const Parameter& parameter) {
    return quoteName(":" + parameter.name);
}

std::string settingOf(std::size_t index) {
    return "'qorbel.bind" + std::to_string(index + 1) + "'";
}

std::string typeOf(const Parameter& parameter) {
    switch (parameter.type) {
    case KvxType::Number:
        return "numeric";
    case KvxType::BinaryFloat:
        return "real";
    case KvxType::BinaryDouble:
        return "double precision";
    case KvxType::Blob:
        return "bytea";
    case KvxType::Cursor:
        return "refcursor";
    default:
        return "text";
    }
}

std::string storing(std::size_t index, const std::string& value) {
    return "pg_catalog.set_config(" + settingOf(index) + ", coalesce('=' || " + value + "::text, ''), true)";
}

std::string loading(std::size_t index) {
    return "pg_catalog.substr(nullif(pg_catalog.current_setting(" + settingOf(index) + "), ''), 2)";
}

/// The distinct variables that the block uses.
std::vector<Parameter*> variablesOf(const Request& request) {
    std::vector<Parameter*> variables;
    for (const SqlToken& use : request.sql.placeholders)
        if (Parameter* variable = &request.parameter(use.text);
            std::find(variables.begin(), variables.end(), variable) == variables.end())
            variables.push_back(variable);
    return variables;
}

/// Passes each bind variable through a local one of its parameter's type, as a call converts hardly anything.
void convertArguments(const Call& call, const Routine& routine, const Request& request, Rewrite& rewrite,
                      std::string& before, std::string& after) {
    for (std::size_t i = 0; i < call.arguments.size(); ++i) {
        const SqlToken& use = call.arguments[i].variable;
        const Routine::Parameter* parameter = routine.parameterOf(call, i);
        if (!use || parameter == nullptr || parameter->type.empty())
            continue;
        const std::string variable = variableOf(request.parameter(use.text));
        const std::string local = quoteName("argument " + std::to_string(i + 1));
        before += fmt::format("{} {}", local, parameter->type);
        if (parameter->isInput)
            before += " := " + variable;
        before += "; ";
        if (parameter->isOutput && routine.isProcedure)
            after += fmt::format("{} := {}; ", variable, local);
        rewrite.replace(use, local);
    }
}

/// Casts each argument that is made of bind variables and constants to the type that the function wants. The server
/// would not take a numeric for the integer of substr(s, :n), and a block that has begun to run cannot be tried again.
void castArguments(Session& session, const Call& call, Rewrite& rewrite) {
    const auto isCastable = [](const Call::Argument& argument) { return argument.hasVariable && !argument.hasWord; };
    if (std::ranges::none_of(call.arguments, isCastable))
        return;
    const std::vector<Routine> routines = findRoutines(session, call);
    for (std::size_t i = 0; i < call.arguments.size(); ++i) {
        const std::string type = agreedTypeOf(routines, call, i);
        if (!isCastable(call.arguments[i]) || type.empty())
            continue;
        rewrite.insert(call.arguments[i].begin, "(");
        rewrite.insert(call.arguments[i].end, ")::" + type);
    }
}

void castAllArguments(Session& session, std::string_view block, Rewrite& rewrite) {
    SqlLexer lexer(block, SqlDialect::Postgres);
    for (SqlToken last; lexer.peek(); last = lexer.next()) {
        if (const std::optional<Call> call = last.is(".") ? std::nullopt : readFunctionCall(lexer))
            castArguments(session, *call, rewrite);
    }
}

void rewriteCall(Session& session, const Request& request, const Call& call, Rewrite& rewrite) {
    const std::vector<Routine> routines = findRoutines(session, call);
    std::string before;
    std::string after;
    if (routines.size() == 1)
        convertArguments(call, routines.front(), request, rewrite, before, after);
    if (!before.empty())
        rewrite.insert(call.begin, "DECLARE " + before + "BEGIN ");
    completeCall(call, routines, "PERFORM", rewrite);
    if (!before.empty())
        rewrite.insert(call.end, "; " + after + "END");
}

/// Turns the statement at the lexer's position into PL/pgSQL, if it is one of the forms that we add to the language.
void rewriteStatement(Session& session, const Request& request, SqlLexer lexer, Rewrite& rewrite) {
    const SqlToken first = lexer.peek();
    if (SqlLexer ahead = lexer; ahead.accept("dbms_output") && ahead.accept(".") && ahead.peek().is("put_line")) {
        // No setting of the client's holds back a message of this level.
        rewrite.replace(first.offset, ahead.next().end() - first.offset, "RAISE INFO '%', pg_catalog.concat");
    } else if (const std::optional<Call> call = takeCall(lexer)) {
        rewriteCall(session, request, *call, rewrite);
    } else if (!request.sql.placeholders.empty() && lexer.accept("return") && lexer.accept(";")) {
        // The variables have yet to be stored.
        rewrite.replace(first, "EXIT " + std::string(kBodyLabel));
    }
}

/// Rewrites the statements and the placeholders, and returns the last token.
SqlToken rewriteBody(Session& session, const Request& request, Rewrite& rewrite) {
    SqlLexer lexer(request.sql.text, SqlDialect::Postgres);
    SqlToken last;
    for (SqlToken token = lexer.next(); token; last = std::exchange(token, lexer.next())) {
        if (token.is(";") || token.is("begin") || token.is("then") || token.is("else") ||
            (token.is("loop") && !last.is("end")))
            rewriteStatement(session, request, lexer, rewrite);
    }
    for (const SqlToken& use : request.sql.placeholders)
        rewrite.replace(use, variableOf(request.parameter(use.text)));
    return last;
}

/// The COMMIT that a block is sure to do as its last act, if there is one.
SqlToken closingCommitOf(std::string_view block) {
    SqlLexer lexer(block, SqlDialect::Postgres);
    for (SqlToken token = lexer.next(); token; token = lexer.next()) {
        const bool mayLeaveEarly = token.is("return") || (token.is("exception") && lexer.peek().is("when")) ||
                                   (token.is("exit") && !lexer.peek().is(";") && !lexer.peek().is("when"));
        if (mayLeaveEarly)
            break;
        if (SqlLexer rest = lexer; token.is("commit") && rest.accept(";") && rest.accept("end")) {
            rest.accept(";");
            if (!rest.peek())
                return token;
        }
    }
    return {};
}

/// Adds no line before the user's, so that the server's line numbers are theirs.
void encloseInVariables(const std::vector<Parameter*>& variables, std::size_t end, Rewrite& rewrite) {
    std::string declarations;
    std::string stores;
    for (std::size_t i = 0; i < variables.size(); ++i) {
        std::string value = variableOf(*variables[i]);
        declarations += fmt::format("{} {} := {}; ", value, typeOf(*variables[i]), loading(i));
        if (variables[i]->type == KvxType::Cursor)
            value = fmt::format("(SELECT c.name FROM pg_catalog.pg_cursors c WHERE c.name = {}::text)", value);
        stores += fmt::format("PERFORM {}; ", storing(i, value));
    }
    rewrite.prepend("DECLARE " + declarations + "BEGIN <<" + std::string(kBodyLabel) + ">> BEGIN ");
    rewrite.insert(end, "\nEND; " + stores + "END;");
}

void encloseInDo(std::size_t end, Rewrite& rewrite) {
    const std::string body = rewrite.text();
    std::string quote = "$block";
    while (body.find(quote) != body.npos)
        quote += '_';
    rewrite.prepend("DO " + quote + "$");
    rewrite.insert(end, " " + quote + "$");
}

/// Runs the block between storing its variables and loading them again, and returns their values.
Result exchangeVariables(Session& session, const std::vector<Parameter*>& variables, std::string block) {
    Command store;
    Command load;
    for (std::size_t i = 0; i < variables.size(); ++i) {
        store.sql += (i == 0 ? "SELECT " : ", ") + storing(i, "$" + std::to_string(i + 1)) + " IS NULL";
        store.arguments.push_back(argumentOf(*variables[i]));
        load.sql += (i == 0 ? "SELECT " : ", ") + loading(i);
    }
    return session.run({store, {std::move(block)}, load}, Effect::Unknown);
}

void assignVariables(Session& session, const std::vector<Parameter*>& variables, const PGresult* values) {
    std::string bytes;
    for (std::size_t i = 0; i < variables.size(); ++i) {
        KvxValue value = valueAt(values, 0, static_cast<int>(i));
        if (variables[i]->type == KvxType::Blob) {
            decodeBytea(value.bytes, bytes);
            value.bytes = bytes;
        }
        assignFromServer(session, *variables[i], value);
    }
}

Outcome send(Session& session, const std::vector<Parameter*>& variables, const Rewrite& rewrite) {
    Result values;
    try {
        values = variables.empty() ? session.run({{rewrite.text()}}, Effect::Unknown)
                                   : exchangeVariables(session, variables, rewrite.text());
    } catch (ServerFailure& failure) {
        rewrite.locate(failure, session.channel);
        throw;
    }
    assignVariables(session, variables, values.get());
    return {};
}

} // namespace

Outcome runProceduralBlock(Session& session, const Request& request, OutputBuffer& output) {
    const std::size_t end = request.sql.text.size();
    const std::vector<Parameter*> variables = variablesOf(request);
    Rewrite rewrite(request.sql.text);
    if (!variables.empty())
        castAllArguments(session, request.sql.text, rewrite);
    if (const SqlToken last = rewriteBody(session, request, rewrite); !last.is(";"))
        rewrite.insert(last.end(), ";");
    // PL/pgSQL cannot commit a transaction that began before the block.
    const SqlToken closingCommit = closingCommitOf(request.sql.text);
    if (closingCommit)
        rewrite.replace(closingCommit, "NULL");
    if (!variables.empty())
        encloseInVariables(variables, end, rewrite);
    encloseInDo(end, rewrite);

    const auto run = [&] {
        Outcome outcome = send(session, variables, rewrite);
        // The server cannot be told the limit, so the block is undone once it has run.
        output.failIfOverflowed();
        return outcome;
    };
    Outcome outcome = variables.empty() && !output.isBounded() ? run() : session.asOneBlock(run);
    if (closingCommit)
        session.commit();
    return outcome;
}

} // namespace qorbel::postgres
