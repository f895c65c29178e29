#include "kvx/postgres/calls.h"

#include <algorithm>

namespace qorbel::postgres {
namespace {

/// Words that begin a statement which could be mistaken for a call.
constexpr std::string_view kStatementWords[] = {"analyse",  "analyze", "assert",   "checkpoint", "cluster", "commit",
                                                "continue", "end",     "execute",  "exit",       "null",    "perform",
                                                "raise",    "return",  "rollback", "select",     "vacuum",  "values"};

constexpr const char* kRoutineQuery = R"(
    SELECT p.oid, p.prokind = 'p', p.prorettype <> 'pg_catalog.void'::pg_catalog.regtype, p.pronargdefaults, a.name,
           CASE WHEN t.typtype <> 'p' AND a.mode IS DISTINCT FROM 'v' THEN pg_catalog.format_type(t.oid, -1) END,
           CASE WHEN a.type IS NOT NULL THEN coalesce(a.mode, 'i') END
    FROM pg_catalog.pg_proc p
    JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace
    LEFT JOIN LATERAL unnest(coalesce(p.proallargtypes, p.proargtypes::pg_catalog.oid[]), p.proargmodes, p.proargnames)
         WITH ORDINALITY a(type, mode, name, place) ON p.prokind = 'p' OR coalesce(a.mode, 'i') NOT IN ('o', 't')
    LEFT JOIN pg_catalog.pg_type t ON t.oid = a.type
    WHERE p.proname = $2 AND CASE $1 WHEN '' THEN pg_catalog.pg_function_is_visible(p.oid)
                                     WHEN 'pg_temp' THEN n.oid = pg_catalog.pg_my_temp_schema()
                                     ELSE n.nspname = $1 END
    ORDER BY p.oid, a.place)";

enum RoutineColumn { Identity, IsProcedure, ReturnsValue, Defaults, ParameterName, ParameterType, ParameterMode };

bool isName(const SqlToken& token) {
    return token.kind == SqlToken::Kind::Word || token.kind == SqlToken::Kind::QuotedName;
}

bool takeName(SqlLexer& lexer, Call& call) {
    SqlToken name = lexer.next();
    if (isName(name) && lexer.accept("."))
        call.schema = foldName(std::exchange(name, lexer.next()).text);
    call.name = foldName(name.text);
    call.end = name.end();
    const bool isStatementWord = call.schema.empty() && !call.hasKeyword &&
                                 std::any_of(std::begin(kStatementWords), std::end(kStatementWords),
                                             [&](std::string_view word) { return name.is(word); });
    return isName(name) && !isStatementWord;
}

/// Steps over one argument, and returns the comma or parenthesis behind it.
SqlToken takeArgument(SqlLexer& lexer, Call::Argument& argument) {
    SqlLexer named = lexer;
    if (const SqlToken name = named.next(); named.accept(":=") || (named.accept("=") && named.accept(">"))) {
        argument.name = foldName(name.text);
        lexer = named;
    }
    const int depth = lexer.depth();
    int brackets = 0;
    argument.begin = lexer.peek().offset;
    for (bool first = true;; first = false) {
        const SqlToken token = lexer.next();
        brackets += int{token.is("[")} - int{token.is("]")};
        if (!token || lexer.depth() < depth || (lexer.depth() == depth && brackets == 0 && token.is(",")))
            return token;
        argument.variable = first && token.kind == SqlToken::Kind::Placeholder ? token : SqlToken{};
        argument.end = token.end();
        argument.hasVariable = argument.hasVariable || token.kind == SqlToken::Kind::Placeholder;
        argument.hasWord = argument.hasWord || isName(token);
    }
}

bool takeArguments(SqlLexer& lexer, Call& call) {
    SqlToken last = lexer.peek().is(")") ? lexer.next() : SqlToken{};
    if (!last) {
        do
            last = takeArgument(lexer, call.arguments.emplace_back());
        while (last.is(","));
    }
    call.end = last.end();
    return last.is(")");
}

std::vector<Routine> readRoutines(const PGresult* found) {
    std::vector<Routine> routines;
    for (int row = 0; row < PQntuples(found); ++row) {
        const auto text = [&](RoutineColumn column) { return std::string(valueAt(found, row, column).bytes); };
        if (row == 0 || text(Identity) != valueAt(found, row - 1, Identity).bytes)
            routines.push_back({text(IsProcedure) == "t", text(ReturnsValue) == "t", std::stoul(text(Defaults))});
        if (const std::string mode = text(ParameterMode); !mode.empty())
            routines.back().parameters.push_back(
                {text(ParameterName), text(ParameterType), mode != "o", mode == "o" || mode == "b"});
    }
    return routines;
}

bool takes(const Routine& routine, const Call& call) {
    for (std::size_t i = 0; i < call.arguments.size(); ++i)
        if (routine.parameterOf(call, i) == nullptr)
            return false;
    return call.arguments.size() + routine.defaults >= routine.parameters.size();
}

/// The variable behind each column of a procedure's result, or null; nothing when the columns are not this routine's.
std::optional<std::vector<Parameter*>> outputsOf(const Routine& routine, const Call& call, const Request& request,
                                                 const std::vector<KvxColumn>& columns) {
    std::vector<Parameter*> variables;
    for (const Routine::Parameter& parameter : routine.parameters) {
        if (!parameter.isOutput)
            continue;
        if (variables.size() == columns.size() ||
            (!parameter.name.empty() && parameter.name != columns[variables.size()].name))
            return std::nullopt;
        Parameter*& variable = variables.emplace_back();
        for (std::size_t i = 0; i < call.arguments.size(); ++i)
            if (call.arguments[i].variable && routine.parameterOf(call, i) == &parameter)
                variable = &request.parameter(call.arguments[i].variable.text);
    }
    return routine.isProcedure && variables.size() == columns.size() ? std::optional(variables) : std::nullopt;
}

/// Hands each value to its variable, and makes an implicit result of each cursor that has none.
std::vector<Rows> distribute(Session& session, RowSource& rows, const std::vector<Parameter*>& variables) {
    std::vector<Rows> cursors;
    for (std::vector<KvxValue> row(rows.columns.size()); rows.next(row);) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (variables[i] != nullptr)
                assignFromServer(session, *variables[i], row[i]);
            else if (rows.columns[i].type == KvxType::Cursor && !row[i].isNull)
                cursors.push_back(drainCursor(session, row[i].bytes));
        }
    }
    return cursors;
}

void deliver(Session& session, const Request& request, const Call& call, const std::vector<Routine>& routines,
             Outcome& outcome) {
    RowSource& rows = *outcome.results.front();
    std::vector<Parameter*> variables(rows.columns.size());
    for (const Routine& routine : routines)
        variables = outputsOf(routine, call, request, rows.columns).value_or(variables);
    const auto all = [](const auto& items, auto test) { return std::all_of(items.begin(), items.end(), test); };
    const bool unclaimed = all(variables, [](const Parameter* variable) { return variable == nullptr; });
    if (!unclaimed || all(rows.columns, [](const KvxColumn& column) { return column.type == KvxType::Cursor; }))
        outcome.results = distribute(session, rows, variables);
    else if (!routines.empty() && all(routines, [](const Routine& routine) { return !routine.returnsValue; }))
        outcome.results.clear();
}

} // namespace

const Routine::Parameter* Routine::parameterOf(const Call& call, std::size_t argument) const {
    const std::string& name = call.arguments[argument].name;
    if (name.empty() && argument < parameters.size())
        return &parameters[argument];
    // Arguments beyond the last parameter can only belong to a variadic one.
    if (name.empty())
        return !parameters.empty() && parameters.back().type.empty() ? &parameters.back() : nullptr;
    const auto found = std::find_if(parameters.begin(), parameters.end(),
                                    [&](const Parameter& parameter) { return parameter.name == name; });
    return found != parameters.end() ? &*found : nullptr;
}

std::optional<Call> readFunctionCall(SqlLexer lexer) {
    Call call{lexer.peek().offset};
    call.hasParentheses = takeName(lexer, call) && lexer.accept("(") && takeArguments(lexer, call);
    return call.hasParentheses ? std::optional(call) : std::nullopt;
}

std::string agreedTypeOf(const std::vector<Routine>& routines, const Call& call, std::size_t argument) {
    std::string type;
    for (const Routine& routine : routines) {
        const Routine::Parameter* parameter = takes(routine, call) ? routine.parameterOf(call, argument) : nullptr;
        if (parameter == nullptr || parameter->isOutput || parameter->type.empty() ||
            (!type.empty() && parameter->type != type))
            return {};
        type = parameter->type;
    }
    return type;
}

std::optional<Call> takeCall(SqlLexer& lexer) {
    SqlLexer ahead = lexer;
    Call call{ahead.peek().offset};
    call.hasKeyword = ahead.accept("call");
    if (!takeName(ahead, call))
        return std::nullopt;
    call.hasParentheses = ahead.accept("(");
    if ((call.hasParentheses && !takeArguments(ahead, call)) || (ahead.peek() && !ahead.peek().is(";")))
        return std::nullopt;
    lexer = ahead;
    return call;
}

std::vector<Routine> findRoutines(Session& session, const Call& call) {
    const Result found = session.run({{kRoutineQuery, {{call.schema, oid::kText}, {call.name}}}}, Effect::None);
    std::vector<Routine> routines = readRoutines(found.get());
    // When none fits they all stay, and the server says what is wrong.
    if (std::any_of(routines.begin(), routines.end(), [&](const Routine& routine) { return takes(routine, call); }))
        std::erase_if(routines, [&](const Routine& routine) { return !takes(routine, call); });
    return routines;
}

void completeCall(const Call& call, const std::vector<Routine>& routines, std::string_view functionKeyword,
                  Rewrite& rewrite) {
    const bool isFunction =
        !routines.empty() &&
        std::none_of(routines.begin(), routines.end(), [](const Routine& routine) { return routine.isProcedure; });
    if (!call.hasKeyword)
        rewrite.insert(call.begin, std::string(isFunction ? functionKeyword : "CALL") + " ");
    if (!call.hasParentheses)
        rewrite.insert(call.end, "()");
}

std::optional<Call> loneCallOf(const ScannedSql& sql) {
    SqlLexer lexer(sql.text, SqlDialect::Postgres);
    if (sql.isBlock ? !lexer.accept("begin") : !lexer.peek().is("call"))
        return std::nullopt;
    std::optional<Call> call = takeCall(lexer);
    const bool closed = !sql.isBlock || (lexer.accept(";") && lexer.accept("end"));
    lexer.accept(";");
    return closed && !lexer.peek() ? call : std::nullopt;
}

Outcome runCall(Session& session, const Request& request, const Call& call, OutputBuffer& output) {
    const std::vector<Routine> routines = findRoutines(session, call);
    Binding binding{request};
    binding.rewrite.replace(0, call.begin, "");
    completeCall(call, routines, "SELECT * FROM", binding.rewrite);
    binding.rewrite.replace(call.end, request.sql.text.size() - call.end, "");
    for (std::size_t i = 0; routines.size() == 1 && i < call.arguments.size(); ++i) {
        const Routine::Parameter* parameter = routines.front().parameterOf(call, i);
        if (call.arguments[i].variable && parameter != nullptr && !parameter->type.empty())
            binding.inferredUses.push_back(call.arguments[i].variable.offset);
    }
    return session.asOneBlock([&] {
        Outcome outcome = sendBound(session, binding, [&](const Command& command) {
            return runCommand(session, command, Effect::Unknown, Reading::Whole);
        });
        output.failIfOverflowed();
        if (!outcome.results.empty())
            deliver(session, request, call, routines, outcome);
        return outcome;
    });
}

} // namespace qorbel::postgres
