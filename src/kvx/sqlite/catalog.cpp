#include "kvx/sqlite/catalog.h"

#include "kvx/sqlite/types.h"
#include "kvx/text.h"

#include <algorithm>

namespace qorbel {
namespace {

constexpr std::string_view kSchemaQuery = "SELECT seq FROM pragma_database_list WHERE name = :schema COLLATE NOCASE";

/// A bare name is looked for where a statement would look: among the temporary tables first. Given a name, the pragma
/// finds the schema tables only by their older names, and the whole list only by their newer ones.
constexpr std::string_view kTableQuery = R"(
    SELECT t.schema, t.type
    FROM (SELECT schema, type FROM pragma_table_list(:name)
          UNION SELECT schema, type FROM pragma_table_list WHERE name = :name COLLATE NOCASE) t
         LEFT JOIN pragma_database_list d ON d.name = t.schema
    WHERE :schema IS NULL OR t.schema = :schema COLLATE NOCASE ORDER BY t.schema <> 'temp', d.seq)";

/// A primary key without an index of its own is the row id, which is never NULL. Any other may be.
constexpr std::string_view kColumnQuery = R"(
    SELECT name, type, hidden = 1, "notnull" OR
           (pk AND NOT EXISTS (SELECT 1 FROM pragma_index_list(:name, :schema) WHERE origin = 'pk'))
    FROM pragma_table_xinfo(:name, :schema) ORDER BY cid)";

std::unique_ptr<StoredRows> ask(Driver& driver, std::string_view query, std::optional<std::string> schema,
                                std::string name = {}) {
    Parameter parameters[] = {{.name = "schema", .value = std::move(schema)},
                              {.name = "name", .value = std::move(name)}};
    const Outcome outcome = driver.execute({scanSql(query, SqlDialect::Sqlite), parameters});
    RowSource& source = *outcome.results.at(0);
    auto stored = std::make_unique<StoredRows>(source.columns);
    for (std::vector<KvxValue> row(source.columns.size()); source.next(row);)
        stored->add(row);
    return stored;
}

DescribedItem describeColumn(std::string_view name, std::string_view declaredType) {
    DescribedItem item = itemOf(describeSqliteColumn(std::string(name), declaredType));
    if (item.dataType == DataType::Varchar2 && !matchesLike(declaredType, "%char%") &&
        !sameSqlName(declaredType, "text"))
        std::ranges::transform(declaredType, std::back_inserter(item.nativeType), asciiUpper);
    return item;
}

} // namespace

std::optional<KvxObject> describeSqliteObject(Driver& driver, const ObjectName& name) {
    if (!name.link.empty())
        throw notSupported("a database link", driver.name());
    const auto tables =
        ask(driver, kTableQuery, name.schema ? std::optional(name.schema->text) : std::nullopt, name.object.text);
    if (tables->rowCount() == 0)
        return std::nullopt;

    KvxObject object{tables->at(0, 1).bytes == "view" ? DescribeObjectKind::View : DescribeObjectKind::Table};
    const auto columns = ask(driver, kColumnQuery, std::string(tables->at(0, 0).bytes), name.object.text);
    for (KvxValue row[4]; columns->next(row);) {
        const auto& [columnName, declaredType, hidden, notNull] = row;
        DescribedItem& item = object.columns.emplace_back(describeColumn(columnName.bytes, declaredType.bytes));
        item.invisible = hidden.bytes == "1";
        item.nullable = notNull.bytes != "1";
    }
    return object;
}

std::optional<std::uint64_t> findSqliteSchema(Driver& driver, const SqlName& name) {
    const auto schemas = ask(driver, kSchemaQuery, name.text);
    if (schemas->rowCount() == 0)
        return std::nullopt;
    return std::stoull(std::string(schemas->at(0, 0).bytes));
}

} // namespace qorbel
