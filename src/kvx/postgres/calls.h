// Calls of procedures and functions, which may leave out the word CALL and may pass variables as OUT arguments.
#pragma once

#include "kvx/postgres/binding.h"

namespace qorbel::postgres {

/// A statement of the form [CALL] [schema.]name [(arguments)].
struct Call {
    struct Argument {
        std::string name;      ///< Empty when it is passed by position.
        SqlToken variable;     ///< The placeholder that is the whole argument, if one is.
        std::size_t begin = 0; ///< Of its value.
        std::size_t end = 0;
        bool hasVariable = false;
        bool hasWord = false;
    };

    std::size_t begin = 0;
    std::size_t end = 0;
    bool hasKeyword = false;
    bool hasParentheses = false;
    std::string schema{};
    std::string name{};
    std::vector<Argument> arguments{};
};

/// A procedure or function, as the catalogue has it.
struct Routine {
    struct Parameter {
        std::string name;
        std::string type; ///< Empty when it takes values of many types.
        bool isInput;
        bool isOutput;
    };

    bool isProcedure = true;
    bool returnsValue = false;
    std::size_t defaults = 0;
    std::vector<Parameter> parameters{}; ///< Those that a call passes.

    /// The parameter that an argument of the call goes to; null when there is none.
    const Parameter* parameterOf(const Call& call, std::size_t argument) const;
};

/// Reads "[schema.]name(arguments)" at the lexer's position, within an expression.
std::optional<Call> readFunctionCall(SqlLexer lexer);

/// The type that every routine which the call fits wants for an input argument; empty when they do not agree on one.
std::string agreedTypeOf(const std::vector<Routine>& routines, const Call& call, std::size_t argument);

/// Reads the statement at the lexer's position, and steps over it if it is a call.
std::optional<Call> takeCall(SqlLexer& lexer);

/// The routines of the call's name that its arguments could be meant for.
std::vector<Routine> findRoutines(Session& session, const Call& call);

/// Supplies what the call leaves out: CALL, or `functionKeyword` before a function, and the parentheses.
void completeCall(const Call& call, const std::vector<Routine>& routines, std::string_view functionKeyword,
                  Rewrite& rewrite);

/// The call that is all that a statement or a block holds.
std::optional<Call> loneCallOf(const ScannedSql& sql);

/// Runs a lone call. What it returns goes to the variables among its arguments, or else becomes implicit results. As a
/// block does, it fails if its notices pass the limit of `output`.
Outcome runCall(Session& session, const Request& request, const Call& call, OutputBuffer& output);

} // namespace qorbel::postgres
