#include "kvx/postgres/binding.h"

#include <algorithm>
#include <charconv>
#include <map>

namespace qorbel::postgres {
namespace {

/// How far the types of the arguments have been changed from the variables' own.
struct Typing {
    bool wholeNumbersAsIntegers = false;
    bool textsAsText = false;
};

template <class Integer>
bool fits(std::string_view number) {
    Integer value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    return error == std::errc() && end == number.data() + number.size();
}

/// The type that the number would have as a literal.
Oid literalTypeOf(const std::optional<std::string>& number) {
    if (!number || fits<std::int32_t>(*number))
        return oid::kInteger;
    return fits<std::int64_t>(*number) ? oid::kBigint : oid::kNumeric;
}

/// The offsets of the placeholders that make up the right side of a comparison. A numeric there would keep the server
/// from using the index of an integer column, and an integer there cannot change any arithmetic.
std::vector<std::size_t> comparedUses(std::string_view text) {
    std::vector<std::size_t> offsets;
    SqlLexer lexer(text, SqlDialect::Postgres);
    for (SqlToken before, token = lexer.next(); token; before = std::exchange(token, lexer.next())) {
        if (token.kind != SqlToken::Kind::Placeholder || !(before.is("=") || before.is("<") || before.is(">")))
            continue;
        const SqlToken after = lexer.peek();
        const bool endsOperand =
            after.kind != SqlToken::Kind::Symbol || after.is(")") || after.is(",") || after.is(";");
        // "=>" names the argument of a call, where the type chooses among overloads and so the arithmetic.
        if (endsOperand && !text.substr(0, before.end()).ends_with("=>"))
            offsets.push_back(token.offset);
    }
    return offsets;
}

bool isTestedForNull(std::string_view text, const SqlToken& use) {
    return SqlLexer(text.substr(use.end()), SqlDialect::Postgres).peek().is("is");
}

bool holds(const std::vector<std::size_t>& offsets, const SqlToken& use) {
    return std::binary_search(offsets.begin(), offsets.end(), use.offset);
}

/// Uses of one variable with one type share a number, so that the server sees equal expressions as equal.
std::vector<Argument> numberPlaceholders(const Binding& binding, Typing typing, Rewrite& rewrite) {
    const ScannedSql& sql = binding.request.sql;
    if (sql.placeholders.empty())
        return {};
    const std::vector<std::size_t> compared = comparedUses(sql.text);
    std::vector<Argument> arguments;
    std::map<std::pair<const Parameter*, Oid>, std::size_t> numbers;
    for (const SqlToken& use : sql.placeholders) {
        const Parameter& parameter = binding.request.parameter(use.text);
        Argument argument = argumentOf(parameter);
        if (argument.type != oid::kBytea && holds(binding.inferredUses, use))
            argument.type = oid::kInferred;
        else if (argument.type == oid::kNumeric && (typing.wholeNumbersAsIntegers || holds(compared, use)))
            argument.type = literalTypeOf(argument.value);
        else if (argument.type == oid::kInferred && (typing.textsAsText || isTestedForNull(sql.text, use)))
            argument.type = oid::kText;
        const auto [entry, isNew] = numbers.try_emplace({&parameter, argument.type}, arguments.size() + 1);
        if (isNew)
            arguments.push_back(std::move(argument));
        // The blank keeps it apart from a word before it, as in "limit:n".
        rewrite.replace(use, " $" + std::to_string(entry->second));
    }
    return arguments;
}

/// Moves on to the typing that may get past a failure; false when there is none.
bool retype(const ServerFailure& failure, const Command& command, Typing& typing) {
    const auto sent = [&command](Oid type) {
        return std::any_of(command.arguments.begin(), command.arguments.end(),
                           [type](const Argument& argument) { return argument.type == type; });
    };
    if (!failure.context.empty() || failure.error.records.size() > 1)
        return false;
    if (failure.state == sqlstate::kUndefinedFunction && sent(oid::kNumeric))
        return !std::exchange(typing.wholeNumbersAsIntegers, true);
    const bool undecided = failure.state == sqlstate::kUntypedParameter ||
                           failure.state == sqlstate::kAmbiguousParameter ||
                           failure.state == sqlstate::kAmbiguousFunction;
    return undecided && sent(oid::kInferred) && !std::exchange(typing.textsAsText, true);
}

} // namespace

Argument argumentOf(const Parameter& parameter) {
    if (parameter.value && parameter.type != KvxType::Blob)
        refuseNul(*parameter.value);
    switch (parameter.type) {
    case KvxType::Number:
        return {parameter.value, oid::kNumeric};
    case KvxType::BinaryFloat:
        return {parameter.value, oid::kReal};
    case KvxType::BinaryDouble:
        return {parameter.value, oid::kDouble};
    case KvxType::Blob:
        return {parameter.value, oid::kBytea};
    case KvxType::Cursor:
        return {std::nullopt, oid::kRefcursor};
    default:
        return {parameter.value, oid::kInferred};
    }
}

void assignFromServer(Session& session, Parameter& parameter, const KvxValue& value) {
    if (parameter.type != KvxType::Cursor) {
        parameter.assign(value);
    } else if (!value.isNull) {
        parameter.cursor = drainCursor(session, value.bytes);
        parameter.assigned = true;
    }
}

Outcome sendBound(Session& session, const Binding& binding, const std::function<Outcome(const Command&)>& send) {
    for (Typing typing;;) {
        Rewrite rewrite = binding.rewrite;
        Command command;
        command.arguments = numberPlaceholders(binding, typing, rewrite);
        command.sql = rewrite.text();
        try {
            return send(command);
        } catch (ServerFailure& failure) {
            if (retype(failure, command, typing))
                continue;
            rewrite.locate(failure, session.channel);
            throw;
        }
    }
}

} // namespace qorbel::postgres
