#include "kvx/postgres/binding.h"

#include <algorithm>
#include <charconv>
#include <map>

namespace qorbel::postgres {
namespace {

/// How far the types of the arguments have been changed from the variables' own.
struct Typing {
    std::vector<std::size_t> integerUses{}; ///< Offsets of the uses at which a whole number is to be an integer.
    bool textsShareNumbers = false;      ///< Otherwise each use of a text finds a type of its own, as a literal does.
    std::vector<std::size_t> textUses{}; ///< Offsets of the uses that are to be of type text.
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

bool holds(const std::vector<std::size_t>& offsets, const SqlToken& use) {
    return std::binary_search(offsets.begin(), offsets.end(), use.offset);
}

/// A statement with its placeholders numbered.
struct Numbered {
    Rewrite rewrite;
    Command command{};
    std::vector<std::size_t> numbers{}; ///< The n of the $n that each use became.
};

Numbered numberPlaceholders(const Binding& binding, const Typing& typing) {
    const ScannedSql& sql = binding.request.sql;
    const auto compared = sql.placeholders.empty() ? std::vector<std::size_t>() : comparedUses(sql.text);
    Numbered numbered{binding.rewrite};
    std::vector<Argument>& arguments = numbered.command.arguments;
    std::map<std::pair<const Parameter*, Oid>, std::size_t> latest;
    for (const SqlToken& use : sql.placeholders) {
        const Parameter& parameter = binding.request.parameter(use.text);
        Argument argument = argumentOf(parameter);
        if (argument.type != oid::kBytea && holds(binding.inferredUses, use))
            argument.type = oid::kInferred;
        else if (argument.type == oid::kNumeric && (holds(typing.integerUses, use) || holds(compared, use)))
            argument.type = literalTypeOf(argument.value);
        else if (argument.type == oid::kInferred && holds(typing.textUses, use))
            argument.type = oid::kText;
        std::size_t& number = latest[{&parameter, argument.type}];
        if (number == 0 || (argument.type == oid::kInferred && !typing.textsShareNumbers)) {
            arguments.push_back(std::move(argument));
            number = arguments.size();
        }
        numbered.numbers.push_back(number);
        // The blank keeps it apart from a word before it, as in "limit:n".
        numbered.rewrite.replace(use, " $" + std::to_string(number));
    }
    numbered.command.sql = numbered.rewrite.text();
    return numbered;
}

/// Makes text of the argument that the failure names as "$n", or of all when it names none. False if nothing changes.
bool typeAsText(const ServerFailure& failure, const Binding& binding, const Numbered& sent, Typing& typing) {
    const std::string& message = failure.error.records.front().text;
    std::size_t named = 0;
    if (const std::size_t dollar = message.find('$'); dollar != message.npos)
        std::from_chars(message.data() + dollar + 1, message.data() + message.size(), named);
    const std::size_t before = typing.textUses.size();
    for (std::size_t i = 0; i < sent.numbers.size(); ++i) {
        const SqlToken& use = binding.request.sql.placeholders[i];
        const bool open =
            sent.command.arguments[sent.numbers[i] - 1].type == oid::kInferred && !holds(binding.inferredUses, use);
        if (open && (named == 0 || named == sent.numbers[i]))
            typing.textUses.push_back(use.offset);
    }
    std::sort(typing.textUses.begin(), typing.textUses.end());
    return typing.textUses.size() > before;
}

/// The placeholders among the arguments of the function, or else beside the operator, that starts at `offset`.
std::vector<std::size_t> operandUses(std::string_view text, std::size_t offset) {
    SqlLexer lexer(text, SqlDialect::Postgres);
    SqlToken before;
    while (lexer.peek() && lexer.peek().offset < offset)
        before = lexer.next();
    std::vector<std::size_t> offsets;
    const auto note = [&offsets](const SqlToken& token) {
        if (token.kind == SqlToken::Kind::Placeholder)
            offsets.push_back(token.offset);
    };
    note(before);
    const int depth = lexer.depth();
    for (lexer.next(); lexer.accept(".");)
        lexer.next();
    do
        note(lexer.next());
    while (lexer.depth() > depth && lexer.peek());
    return offsets;
}

/// Makes integers of the whole numbers at the place of the failure, so that :n / 2 elsewhere stays exact; of all of
/// them when that changes nothing. False if nothing is left to change.
bool typeAsIntegers(const ServerFailure& failure, const ScannedSql& sql, Typing& typing) {
    std::vector<std::size_t>& uses = typing.integerUses;
    const std::size_t before = uses.size();
    const auto add = [&uses](std::size_t offset) {
        if (const auto place = std::ranges::lower_bound(uses, offset); place == uses.end() || *place != offset)
            uses.insert(place, offset);
    };
    std::ranges::for_each(operandUses(sql.text, failure.error.offset), add);
    if (uses.size() == before)
        std::ranges::for_each(sql.placeholders, add, &SqlToken::offset);
    return uses.size() > before;
}

/// Moves on to the typing that may get past a failure; false when there is none.
bool retype(const ServerFailure& failure, const Binding& binding, const Numbered& sent, Typing& typing) {
    const auto hasArgumentOf = [&sent](Oid type) {
        return std::ranges::any_of(sent.command.arguments, [type](const Argument& each) { return each.type == type; });
    };
    const bool ranOrLostWork = !failure.context.empty() || failure.error.records.size() > 1;
    if (ranOrLostWork)
        return false;
    if (failure.state == sqlstate::kUndefinedFunction)
        return hasArgumentOf(oid::kNumeric) && typeAsIntegers(failure, binding.request.sql, typing);
    // Two expressions are the same to GROUP BY and DISTINCT only when they have the same $n.
    if (failure.state == sqlstate::kNotGrouped || failure.state == sqlstate::kNotSelected)
        return hasArgumentOf(oid::kInferred) && !std::exchange(typing.textsShareNumbers, true);
    return (failure.state == sqlstate::kUntypedParameter || failure.state == sqlstate::kAmbiguousFunction) &&
           typeAsText(failure, binding, sent, typing);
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
        const Numbered numbered = numberPlaceholders(binding, typing);
        try {
            return send(numbered.command);
        } catch (ServerFailure& failure) {
            numbered.rewrite.locate(failure, session.channel);
            if (!retype(failure, binding, numbered, typing))
                throw;
        }
    }
}

} // namespace qorbel::postgres
