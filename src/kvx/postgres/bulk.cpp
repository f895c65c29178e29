#include "kvx/postgres/bulk.h"

#include "kvx/postgres/binding.h"

#include <fmt/core.h>

namespace qorbel::postgres {
namespace {

using Kind = PrecompValue::Kind;

/// For each column of a result: whether its type has parts or no storage, the type's name if every server knows it,
/// and whether the table column behind it is NOT NULL.
constexpr const char* kAskAboutColumns = R"(
    SELECT t.typcategory IN ('A', 'C', 'P') OR t.typname IN ('xml', 'refcursor'),
           CASE WHEN t.typnamespace = 'pg_catalog'::pg_catalog.regnamespace
                THEN pg_catalog.format_type(t.oid, c.modifier) END,
           a.attnotnull
    FROM ROWS FROM (pg_catalog.unnest($1::pg_catalog.oid[]), pg_catalog.unnest($2::pg_catalog.int4[]),
                    pg_catalog.unnest($3::pg_catalog.oid[]), pg_catalog.unnest($4::pg_catalog.int4[]))
         WITH ORDINALITY c(type, modifier, relation, attribute, place)
    LEFT JOIN pg_catalog.pg_type t ON t.oid = c.type
    LEFT JOIN pg_catalog.pg_attribute a ON a.attrelid = c.relation AND a.attnum = c.attribute
    ORDER BY c.place)";

/// Qorbel's own class of advisory locks. A lock taken with two numbers never meets one taken with a single number.
constexpr const char* kClaimClass = "1363365977";

/// Claims a spare table's name with a lock of the session, keyed on the name in full, which every spelling of it
/// gives: the schema that an unqualified name is made in, and the name. The lock outlasts the transactions of a copy,
/// and leaves with its session however that ends.
constexpr const char* kClaimSpare = R"(
    SELECT pg_catalog.pg_try_advisory_lock($1::pg_catalog.int4, k), k
    FROM (SELECT pg_catalog.hashtext(pg_catalog.array_to_string(
                     CASE WHEN pg_catalog.cardinality(n) = 1 THEN pg_catalog.current_schema()::pg_catalog.text || n
                          ELSE n END, '.')) AS k
          FROM pg_catalog.parse_ident($2) AS n) AS spare)";

constexpr const char* kGiveUpSpare = "SELECT pg_catalog.pg_advisory_unlock($1::pg_catalog.int4, $2::pg_catalog.int4)";

class Claim final : public SpareClaim {
public:
    Claim(PostgresDriver& driver, std::string key) : driver_(driver), key_(std::move(key)) {}
    Claim(const Claim&) = delete;
    Claim& operator=(const Claim&) = delete;

    ~Claim() override {
        try {
            // A break that stopped the copy must not also keep its claim.
            driver_.forgetCancel();
            driver_.session().run({{kGiveUpSpare, {{kClaimClass}, {key_}}}}, Effect::None);
        } catch (const Failure&) {
            // A session that is gone has taken the lock with it.
        }
    }

private:
    PostgresDriver& driver_;
    std::string key_;
};

/// One fact about each column of a result, as an array.
template <class Fact>
Argument arrayOf(const PGresult* described, Fact fact) {
    std::string elements;
    for (int index = 0; index < PQnfields(described); ++index)
        elements += fmt::format("{}{}", index == 0 ? "" : ",", fact(described, index));
    return {"{" + elements + "}"};
}

PrecompType typeOf(const KvxColumn& column, Oid type) {
    switch (column.type) {
    case KvxType::Number:
        return type == oid::kNumeric ? PrecompType::Decimal : PrecompType::Integer;
    case KvxType::BinaryFloat:
        return PrecompType::Real;
    case KvxType::BinaryDouble:
        return PrecompType::Double;
    case KvxType::Char:
        return PrecompType::Char;
    case KvxType::Date:
        return PrecompType::Date;
    case KvxType::Blob:
        return PrecompType::Raw;
    default:
        return type == oid::kText || type == oid::kVarchar ? PrecompType::Varchar2 : PrecompType::Formatted;
    }
}

Kind kindOf(PrecompType type) {
    switch (type) {
    case PrecompType::Integer:
    case PrecompType::Decimal:
        return Kind::Decimal;
    case PrecompType::Real:
    case PrecompType::Double:
        return Kind::Float;
    case PrecompType::Raw:
        return Kind::Binary;
    default:
        return Kind::Text;
    }
}

class Source final : public BulkSource {
public:
    Source(std::vector<PrecompColumn> described, Rows rows) : rows_(std::move(rows)), values_(described.size()) {
        columns = std::move(described);
        if (rows_->columns.size() != columns.size())
            throw makeFailure(kvn::kValueCountMismatch, "the query's columns changed as it was being opened");
    }

    bool next(std::span<PrecompValue> row) override {
        if (!rows_->next(values_))
            return false;
        for (std::size_t index = 0; index < row.size(); ++index)
            row[index] = {values_[index].isNull ? Kind::Null : kindOf(columns[index].type), values_[index].bytes};
        return true;
    }

private:
    Rows rows_;
    std::vector<KvxValue> values_;
};

class Access final : public BulkAccess {
public:
    explicit Access(PostgresDriver& driver) : driver_(driver), session_(driver.session()) {}

    /// One host goes by many names, so it is left out.
    std::string place() const override {
        const PGconn* connection = session_.channel.connection();
        return connection != nullptr ? fmt::format("{}:{}", PQport(connection), PQdb(connection)) : "";
    }

    std::vector<PrecompColumn> describe(const Request& query) override {
        Result described;
        sendBound(session_, {query}, [&](Command command) {
            command.kind = Command::Kind::Prepare;
            described = session_.run({command, {.kind = Command::Kind::Describe}}, Effect::None);
            return Outcome{};
        });
        return columnsOf(described.get(), keepsNotNull(query.sql.text, SqlDialect::Postgres));
    }

    /// The server shows a query no later changes, and its rows are spooled by themselves when the connection is needed.
    std::unique_ptr<BulkSource> open(const Request& query, bool) override {
        std::vector<PrecompColumn> columns = describe(query);
        Outcome outcome = driver_.execute(query);
        return std::make_unique<Source>(std::move(columns), std::move(outcome.results.at(0)));
    }

    std::unique_ptr<BulkLoader> load(std::string_view table, std::string_view columnList) override {
        return makeLoader(session_, table, columnList);
    }

    std::unique_ptr<SpareClaim> claimSpare(const TableName& spare) override {
        const std::string name = std::string(spare.qualifier).append(spare.name.text);
        const Result claimed = session_.run({{kClaimSpare, {{kClaimClass}, {name}}}}, Effect::None);
        if (valueAt(claimed.get(), 0, 0).bytes != "t")
            return nullptr;
        return std::make_unique<Claim>(driver_, std::string(valueAt(claimed.get(), 0, 1).bytes));
    }

    void rename(const Request& statement) override { driver_.execute(statement); }

private:
    std::vector<PrecompColumn> columnsOf(const PGresult* described, bool trustNotNull) {
        const Result facts = session_.run({{kAskAboutColumns,
                                            {arrayOf(described, PQftype), arrayOf(described, PQfmod),
                                             arrayOf(described, PQftable), arrayOf(described, PQftablecol)}}},
                                          Effect::None);
        std::vector<PrecompColumn> columns;
        for (const KvxColumn& shown : describeColumns(described)) {
            const int index = static_cast<int>(columns.size());
            const bool unsupported = valueAt(facts.get(), index, 0).bytes != "f";
            PrecompColumn& column = columns.emplace_back(PrecompColumn{shown.name});
            column.type = unsupported ? PrecompType::Unsupported : typeOf(shown, PQftype(described, index));
            column.length = column.type == PrecompType::Decimal ? shown.precision : static_cast<int>(shown.size);
            column.scale = shown.scale;
            column.nullable = !trustNotNull || valueAt(facts.get(), index, 2).bytes != "t";
            column.declaration = valueAt(facts.get(), index, 1).bytes;
            column.database = column.declaration.empty() ? "" : driver_.name();
        }
        return columns;
    }

    PostgresDriver& driver_;
    Session& session_;
};

} // namespace

std::unique_ptr<BulkAccess> makeBulkAccess(PostgresDriver& driver) {
    return std::make_unique<Access>(driver);
}

} // namespace qorbel::postgres
