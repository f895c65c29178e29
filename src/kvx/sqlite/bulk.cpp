#include "kvx/sqlite/bulk.h"

#include "kvx/scope.h"
#include "kvx/sqlite/errors.h"
#include "kvx/text.h"

#include <fmt/core.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace qorbel {
namespace {

using Kind = PrecompValue::Kind;

/// The tables that lose or change rows when :name is dropped, since SQLite deletes its rows first.
constexpr std::string_view kFindCascades =
    "SELECT t.name FROM pragma_table_list t, pragma_foreign_key_list(t.name, t.schema) k "
    "WHERE t.schema = coalesce(:schema, t.schema) COLLATE NOCASE AND k.\"table\" = :name COLLATE NOCASE "
    "AND t.name <> :name COLLATE NOCASE AND k.on_delete NOT IN ('NO ACTION', 'RESTRICT') "
    "AND (SELECT * FROM pragma_foreign_keys)";

/// A claim on a spare table's name: a shared lock on one byte of the folder that holds the database, a byte that
/// stands for the file and the name. SQLite locks the file itself, and closing any other descriptor of that file would
/// let go of its locks, so the folder carries ours. A claim takes its lock first and then looks for another's, so that
/// of two copies that claim at once, at least one sees the other.
class SqliteClaim final : public SpareClaim {
public:
    explicit SqliteClaim(int folder) : folder_(folder) {}
    SqliteClaim(const SqliteClaim&) = delete;
    SqliteClaim& operator=(const SqliteClaim&) = delete;
    ~SqliteClaim() override { close(folder_); }

private:
    int folder_;
};

/// The byte of the folder that stands for a spare table's name in a file, the same under any of the file's paths.
off_t claimedByte(const struct stat& file, std::string_view name) {
    constexpr std::uint64_t kHighestByte = (std::uint64_t{1} << 62) - 1;
    std::string key = fmt::format("{}:{}:{}", file.st_dev, file.st_ino, name);
    std::ranges::transform(key, key.begin(), asciiLower);
    return static_cast<off_t>(stableHash(key) & kHighestByte);
}

/// Null when another copy holds the byte. A folder that cannot carry the lock leaves the copy as it was before claims.
std::unique_ptr<SpareClaim> claimByte(const std::string& path, std::string_view name) {
    struct stat file {};
    if (stat(path.c_str(), &file) != 0)
        return std::make_unique<SpareClaim>();
    const int folder =
        open(path.substr(0, path.rfind('/') + 1).append(".").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return std::make_unique<SpareClaim>();
    auto claim = std::make_unique<SqliteClaim>(folder);
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = claimedByte(file, name);
    lock.l_len = 1;
    if (fcntl(folder, F_OFD_SETLK, &lock) != 0)
        return std::make_unique<SpareClaim>();
    // Asked whether a lock that excludes every other could be had, the system names another's, never our own.
    lock.l_type = F_WRLCK;
    if (fcntl(folder, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK)
        return nullptr;
    return claim;
}

SqliteStatement compile(SqliteDatabase& database, std::string_view text, std::span<Parameter> parameters = {}) {
    return database.prepare({scanSql(text, SqlDialect::Sqlite), parameters});
}

class SqliteLoader final : public BulkLoader {
public:
    SqliteLoader(SqliteDatabase& database, std::function<void()> beginChange, std::string_view table,
                 std::string_view columnList)
        : database_(database), beginChange_(std::move(beginChange)) {
        const SqliteStatement select = compile(database, fmt::format("SELECT {} FROM {}", columnList, table));
        columns_ = declaredColumns(select.get());
        std::vector<Parameter> parameters;
        std::string values;
        for (int index = 0; index < static_cast<int>(columns_.size()); ++index) {
            affinities_.push_back(affinityOf(declaredTypeAt(select.get(), index)));
            parameters.push_back({fmt::format("v{}", index + 1)});
            values += (index == 0 ? ":" : ",:") + parameters.back().name;
        }
        insert_ = compile(database, fmt::format("INSERT INTO {}({})VALUES({})", table, columnList, values), parameters);
    }

    void add(std::span<const PrecompValue> row) override {
        for (std::size_t index = 0; index < row.size(); ++index) {
            if (bind(index, row[index]) != SQLITE_OK)
                throw sqliteFailure(database_.handle(), {});
        }
        const bool hadTransaction = database_.inTransaction();
        if (!hadTransaction || rowsStored == 0)
            beginChange_();
        const ScopeExit reset([&] { sqlite3_reset(insert_.get()); });
        try {
            database_.stepUninterrupted(insert_.get());
        } catch (Failure& failure) {
            if (!hadTransaction)
                database_.undo("ROLLBACK");
            else if (!database_.inTransaction())
                noteTransactionLost(failure);
            throw;
        }
        ++rowsStored;
    }

private:
    static int placeOf(std::size_t index) { return static_cast<int>(index) + 1; }

    int bind(std::size_t index, const PrecompValue& value) {
        // To SQLite a null pointer is NULL, whatever the length.
        const char* bytes = value.bytes.empty() ? "" : value.bytes.data();
        if (value.kind == Kind::Null)
            return sqlite3_bind_null(insert_.get(), placeOf(index));
        if (value.kind == Kind::Binary)
            return sqlite3_bind_blob64(insert_.get(), placeOf(index), bytes, value.bytes.size(), SQLITE_STATIC);
        if (isStoredAsNumber(affinities_[index], value))
            return bindNumber(index, value);
        return sqlite3_bind_text64(insert_.get(), placeOf(index), bytes, value.bytes.size(), SQLITE_STATIC,
                                   SQLITE_UTF8);
    }

    static bool isStoredAsNumber(Affinity affinity, const PrecompValue& value) {
        if (value.kind != Kind::Text)
            return affinity != Affinity::Text;
        DecimalDigits number;
        return (affinity == Affinity::Numeric || affinity == Affinity::Real) && scanDecimal(value.bytes, number) &&
               number.finite();
    }

    /// SQLite would round a number that has too many digits, and make one of a text in a column that is not for
    /// numbers.
    int bindNumber(std::size_t index, const PrecompValue& value) {
        const PrecompColumn& column = columns_[index];
        if (value.kind == Kind::Text && (column.type == PrecompType::Formatted || column.type == PrecompType::Date))
            throw wouldChange(column.name, value);
        if (value.kind != Kind::Float && affinities_[index] != Affinity::Real) {
            if (const std::optional<std::int64_t> integer = exactInteger(value.bytes))
                return sqlite3_bind_int64(insert_.get(), placeOf(index), *integer);
        }
        const std::optional<double> real =
            value.kind == Kind::Float ? kvxDoubleFromText(value.bytes) : exactDouble(value.bytes);
        if (!real || std::isnan(*real))
            throw wouldChange(column.name, value);
        return sqlite3_bind_double(insert_.get(), placeOf(index), *real);
    }

    SqliteDatabase& database_;
    std::function<void()> beginChange_;
    std::vector<PrecompColumn> columns_;
    std::vector<Affinity> affinities_;
    SqliteStatement insert_;
};

class SqliteBulkAccess final : public BulkAccess {
public:
    SqliteBulkAccess(Driver& driver, SqliteDatabase& database, std::function<void()> beginChange)
        : driver_(driver), database_(database), beginChange_(std::move(beginChange)) {}

    std::string place() const override { return sqlite3_db_filename(database_.handle(), "main"); }

    std::vector<PrecompColumn> describe(const Request& query) override {
        refreshSchema();
        return declaredColumns(database_.prepare(query).get());
    }

    std::unique_ptr<BulkSource> open(const Request& query, bool readAtOnce) override {
        refreshSchema();
        return makeSqliteSource(database_, query, readAtOnce);
    }

    std::unique_ptr<BulkLoader> load(std::string_view table, std::string_view columnList) override {
        return std::make_unique<SqliteLoader>(database_, beginChange_, table, columnList);
    }

    void checkDrop(const TableName& table) override {
        Parameter parameters[] = {{.name = "schema"}, {.name = "name", .value = unquoteSql(table.name)}};
        if (!table.qualifier.empty())
            parameters[0].value = unquoteSql(SqlLexer(table.qualifier, SqlDialect::Sqlite).next());
        const SqliteStatement cascades = compile(database_, kFindCascades, parameters);
        if (!database_.step(cascades.get()))
            return;
        sqlite3_value* child = sqlite3_column_value(cascades.get(), 0);
        throw makeFailure(kvn::kForeignKeyViolated,
                          fmt::format("dropping {} would change the rows of {}, which refers to it", table.name.text,
                                      sqliteBytes(sqlite3_value_text(child), child)));
    }

    std::unique_ptr<SpareClaim> claimSpare(const TableName& spare) override {
        const std::string schema =
            spare.qualifier.empty() ? "main" : unquoteSql(SqlLexer(spare.qualifier, SqlDialect::Sqlite).next());
        const char* const file = sqlite3_db_filename(database_.handle(), schema.c_str());
        // A database in memory, or a temporary one, no other session can reach.
        if (file == nullptr || *file == '\0')
            return std::make_unique<SpareClaim>();
        return claimByte(file, unquoteSql(spare.name));
    }

    /// The present form of RENAME fails over any view of the table that has just been dropped.
    void rename(const Request& statement) override {
        int wasLegacy = 0;
        sqlite3_db_config(database_.handle(), SQLITE_DBCONFIG_LEGACY_ALTER_TABLE, -1, &wasLegacy);
        sqlite3_db_config(database_.handle(), SQLITE_DBCONFIG_LEGACY_ALTER_TABLE, 1, nullptr);
        const ScopeExit restore(
            [&] { sqlite3_db_config(database_.handle(), SQLITE_DBCONFIG_LEGACY_ALTER_TABLE, wasLegacy, nullptr); });
        driver_.execute(statement);
    }

private:
    /// Compiling alone trusts the schema as it was last read, and another connection may have changed it since.
    void refreshSchema() const { database_.run("SELECT 1 FROM sqlite_schema LIMIT 1"); }

    Driver& driver_;
    SqliteDatabase& database_;
    std::function<void()> beginChange_;
};

} // namespace

std::unique_ptr<BulkAccess> makeSqliteBulkAccess(Driver& driver, SqliteDatabase& database,
                                                 std::function<void()> beginChange) {
    return std::make_unique<SqliteBulkAccess>(driver, database, std::move(beginChange));
}

} // namespace qorbel
