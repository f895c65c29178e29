/*
 * Checks whether values and query results fit a target column without loss. The exact functions
 * convert text to a number and return nothing unless the number stands for the same decimal value
 * as the text. The others split a table name, recognise a date without a time of day, judge
 * whether a query could add NULLs, and word the failure for a value that would change.
 */
#include "kvx/bulk.h"

#include <fmt/core.h>

#include <algorithm>
#include <charconv>

namespace qorbel {
namespace {

constexpr std::size_t kShownValueBytes = 60;

/// The words with which a query can add NULLs to a column that has none.
constexpr std::string_view kNullMakers[] = {"left", "right", "full", "union", "rollup", "cube", "grouping"};

template <class Float>
std::optional<Float> ifExact(std::optional<Float> nearest, std::string_view text) {
    DecimalDigits wanted;
    if (!nearest || !scanDecimal(text, wanted))
        return std::nullopt;
    const DecimalDigits got = decimalOf(*nearest);
    // The converted number is turned back into digits and compared with the text. As a float,
    // 16777217 becomes 16777216, so it is refused. The point must agree as well, since 1.2 and 12
    // have the same digits; a zero has no digits, and its point is ignored.
    const bool same = std::equal(got.digits, got.digits + got.count, wanted.digits, wanted.digits + wanted.count) &&
                      (got.count == 0 || got.point == wanted.point);
    return same ? nearest : std::nullopt;
}

std::optional<std::int64_t> readInteger(std::string_view text) {
    std::int64_t integer = 0;
    const auto [end, problem] = std::from_chars(text.begin(), text.end(), integer);
    // The whole text must be used up and the value must fit; "5.0" and "+5" both fail here.
    return problem == std::errc() && end == text.end() ? std::optional(integer) : std::nullopt;
}

} // namespace

TableName splitTableName(std::string_view table, SqlDialect dialect) {
    SqlLexer lexer(table, dialect);
    SqlToken last;
    while (const SqlToken token = lexer.next())
        last = token;
    // Everything before the last token stays together, with its point: "s.t" gives "s." and t.
    return {table.substr(0, last.offset), last};
}

Failure wouldChange(std::string_view column, const PrecompValue& value) {
    // The dots are added only if the cut removed something, so the size comparison below needs the
    // uncut value.
    const std::string_view shown = kvxNlsCutBytes(value.bytes, kShownValueBytes);
    const std::string what = value.kind == PrecompValue::Kind::Binary
                                 ? "a binary value"
                                 : fmt::format("'{}{}'", shown, shown.size() < value.bytes.size() ? "..." : "");
    return makeFailure(kvn::kValueTooLarge, fmt::format("the column {} cannot hold {} unchanged\n"
                                                        "Round or cast the value in the query.",
                                                        column, what));
}

bool keepsNotNull(std::string_view query, SqlDialect dialect) {
    SqlLexer lexer(query, dialect);
    int selects = 0;
    while (const SqlToken token = lexer.next()) {
        // Goes by words alone, so the function call left(name, 3) also gives false. False means
        // that NULLs cannot be ruled out, not that there are any.
        if (std::ranges::any_of(kNullMakers, [&](std::string_view word) { return token.is(word); }))
            return false;
        selects += token.is("select");
    }
    // A second SELECT may be a scalar subquery, which is NULL when it finds no row.
    return selects <= 1;
}

bool isPlainDate(std::string_view text) {
    constexpr std::string_view kShape = "0000-00-00";
    const auto fits = [](char shape, char byte) { return shape == '0' ? isDigit(byte) : byte == shape; };
    // A zero in the shape stands for any digit, and a text shorter than the shape fails. The rest
    // may only spell midnight: "2024-05-01 00:00:00.000" passes, "2024-05-01 12:00" does not.
    return std::ranges::equal(kShape, text.substr(0, kShape.size()), fits) &&
           text.find_first_not_of(" T0:.", kShape.size()) == text.npos;
}

std::optional<float> exactFloat(std::string_view text) {
    return ifExact(kvxFloatFromText(text), text);
}

std::optional<double> exactDouble(std::string_view text) {
    return ifExact(kvxDoubleFromText(text), text);
}

std::optional<std::int64_t> exactInteger(std::string_view text) {
    if (const std::optional<std::int64_t> plain = readInteger(text))
        return plain;
    DecimalDigits number;
    if (!scanDecimal(text, number) || !number.finite())
        return std::nullopt;
    if (number.count == 0)
        return 0;
    // More digits than places before the point means a fraction: 12.5 has three digits and its
    // point at 2. The upper bound, 19, keeps a huge exponent from being written out below.
    if (number.count > number.point || number.point > std::numeric_limits<std::int64_t>::digits10 + 1)
        return std::nullopt;
    std::string digits = number.negative() ? "-" : "";
    // Writes the integer out in full: 1.5e3 has the digits 15 and its point at 4, which gives
    // 1500. A 19-digit number may still be too large, and readInteger then refuses it.
    for (int position = 0; position < number.point; ++position)
        digits += number.at(position);
    return readInteger(digits);
}

} // namespace qorbel
