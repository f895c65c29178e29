/*
 * Types a SQLite result column in two steps. The declared type is matched against a table of
 * patterns, with sizes read from its parentheses; the kinds of value actually seen then confirm
 * that type, replace it or reset the column to its default.
 */
#include "kvx/sqlite/types.h"

#include "kvx/sql_scanner.h"

#include <algorithm>
#include <charconv>

namespace qorbel {
namespace {

constexpr int kIntegerPrecision = 38;

// Row order matters: "interval" also fits %int%, and "varchar" also fits %char%, so the narrower
// patterns stand first.
struct TypeRow {
    std::string_view pattern; ///< A LIKE pattern over the declared type's name.
    KvxType type;
    // 0 leaves the sizes to the declaration; any other value overrides it, so int(11) gets 38, not
    // 11.
    int precision = 0;
};

/// The first row that fits counts. Any other declared type is shown as SQLite's own text.
constexpr TypeRow kTypes[] = {
    {"interval%", KvxType::Varchar2},  {"%int%", KvxType::Number, kIntegerPrecision},
    {"%var%char%", KvxType::Varchar2}, {"%char%varying", KvxType::Varchar2},
    {"%char%", KvxType::Char},         {"%clob", KvxType::Clob},
    {"%blob", KvxType::Blob},          {"bytea", KvxType::Blob},
    {"num%", KvxType::Number},         {"dec%", KvxType::Number},
    {"real", KvxType::Number},         {"%float%", KvxType::Number},
    {"%double%", KvxType::Number},     {"date", KvxType::Date},
};

/// The next number in "(10, 2)"; 0 when there is none.
int takeNumber(SqlLexer& lexer) {
    // Skips the parenthesis or comma, then reads the token after it: "(10, 2)" gives 10, then 2.
    // Where no digits follow, from_chars leaves the 0.
    lexer.next();
    const std::string_view digits = lexer.next().text;
    int number = 0;
    std::from_chars(digits.begin(), digits.end(), number);
    return number;
}

} // namespace

KvxColumn describeSqliteColumn(std::string name, std::string_view declaredType) {
    std::string_view typeName = declaredType.substr(0, declaredType.find('('));
    // Must come before the trim below, while the length of typeName is still the offset of the
    // parenthesis: "varchar (20)" splits into "varchar " and "(20)".
    SqlLexer sizes(declaredType.substr(typeName.size()), SqlDialect::Sqlite);
    typeName = typeName.substr(0, typeName.find_last_not_of(' ') + 1);

    KvxColumn column{std::move(name)};
    const auto row =
        std::ranges::find_if(kTypes, [&](const TypeRow& each) { return matchesLike(typeName, each.pattern); });
    if (row == std::end(kTypes))
        return column;
    column.type = row->type;
    if (row->precision != 0) {
        column.precision = row->precision;
    } else if (row->type == KvxType::Number) {
        column.precision = takeNumber(sizes);
        column.scale = takeNumber(sizes);
    } else if (row->type == KvxType::Char || row->type == KvxType::Varchar2) {
        column.size = static_cast<std::uint32_t>(takeNumber(sizes));
    }
    return column;
}

SqliteKinds kindsShownBy(KvxType type) {
    if (type == KvxType::Number)
        return {.numbers = true};
    if (type == KvxType::Blob)
        return {.blobs = true};
    return {.numbers = true, .text = true, .blobs = true};
}

void settleSqliteColumn(KvxColumn& column, std::string_view declaredType, SqliteKinds seen) {
    if (declaredType.empty() || sameSqlName(declaredType, "any")) {
        // Text, numbers mixed with blobs, or no value seen at all leave the type as it was.
        if (!seen.text && seen.numbers != seen.blobs)
            column.type = seen.numbers ? KvxType::Number : KvxType::Blob;
        return;
    }
    const SqliteKinds shown = kindsShownBy(column.type);
    // One kind that does not fit is enough. Text in a decimal(10,2) column drops precision and
    // scale too, as only the name is kept.
    if ((seen.numbers && !shown.numbers) || (seen.text && !shown.text) || (seen.blobs && !shown.blobs))
        column = {std::move(column.name)};
}

} // namespace qorbel
