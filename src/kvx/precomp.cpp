/*
 * Provides the steps of copying rows from a query on one connection into a table on another. The
 * source is described and opened as a cursor, a loader takes the rows in batches, and a spare
 * table can be filled and then renamed to its final name. The cursor, insert, claim and mark
 * objects carry the driver's state from one call to the next, so each has to be set up by its
 * opening call before the others use it. Work on a driver runs inside a guarded call, which hands
 * failures back as a status and an error.
 */
#include "kvx/precomp.h"

#include "kvx/bulk.h"
#include "kvx/link.h"
#include "kvx/text.h"

#include <fmt/core.h>

#include <algorithm>

namespace qorbel {
namespace {

// Throws a Failure when the connection has no session, so callers outside a guarded call must
// catch it themselves.
Driver& driverOf(const KvxConnection& connection) {
    return connection.link()->session();
}

/// Runs `work` on the connection's driver as one call of the interface.
template <class Work>
KvxStatus withDriver(KvxError& error, KvxConnection& connection, Work work) {
    return guardCall(error, [&] {
        Driver& driver = driverOf(connection);
        // A cancel left over from earlier must not strike this call.
        driver.forgetCancel();
        work(driver);
        return KvxStatus::Success;
    });
}

ScannedSql scanOneStatement(std::string_view text, const Driver& driver) {
    ScannedSql sql = scanSql(text, driver.dialect());
    checkOneStatement(sql);
    return sql;
}

bool isQuery(const ScannedSql& sql, SqlDialect dialect) {
    SqlLexer lexer(sql.text, dialect);
    // VALUES and TABLE give rows just as SELECT does, so the first word decides where the function
    // does not.
    return sql.function == KvxFunction::Select || lexer.accept("values") || lexer.accept("table");
}

std::string decimalType(int precision, int scale) {
    if (precision == 0)
        return "DECIMAL";
    // A negative scale adds zeros before the point.
    if (scale <= 0)
        return fmt::format("DECIMAL({})", precision - scale);
    // A scale above the precision stands for zeros after the point: 0.00012 has precision 2 and
    // scale 5 and becomes DECIMAL(5,5). By the branch above, precision 3 with scale -2 becomes
    // DECIMAL(5).
    return fmt::format("DECIMAL({},{})", std::max(precision, scale), scale);
}

// Picks a type that the target database understands when the column comes from another kind of
// database. A length of 0 means that none was declared, and types without a case of their own
// travel as TEXT.
std::string portableType(const PrecompColumn& column, SqlDialect dialect) {
    const bool forSqlite = dialect == SqlDialect::Sqlite;
    switch (column.type) {
    case PrecompType::Varchar2:
    case PrecompType::Char:
        if (column.length == 0)
            return "TEXT";
        return fmt::format("{}({})", column.type == PrecompType::Char ? "CHAR" : "VARCHAR", column.length);
    case PrecompType::Integer:
        return forSqlite ? "INTEGER" : "BIGINT";
    case PrecompType::Decimal:
        return decimalType(column.length, column.scale);
    case PrecompType::Real:
        return "REAL";
    case PrecompType::Double:
        return "FLOAT";
    case PrecompType::Date:
        return "DATE";
    case PrecompType::Raw:
        return forSqlite ? "BLOB" : "BYTEA";
    default:
        return "TEXT";
    }
}

void dropTable(Driver& driver, std::string_view table) {
    // The check comes before the statement, so a refusal leaves the table in place.
    driver.bulkAccess()->checkDrop(splitTableName(table, driver.dialect()));
    driver.execute({scanOneStatement(fmt::format("DROP TABLE {}", table), driver)});
}

/// A table's name as the database knows it: SQLite, for one, ignores the case of ASCII letters, even in quotes.
std::string foldedName(const SqlToken& name, SqlDialect dialect) {
    std::string folded = unquoteSql(name);
    // In PostgreSQL Emp and EMP both become emp, while "Emp" in quotes keeps its capital and names
    // another table.
    if (name.kind != SqlToken::Kind::QuotedName || dialect == SqlDialect::Sqlite)
        std::ranges::transform(folded, folded.begin(), asciiLower);
    return folded;
}

} // namespace

PrecompCursor::PrecompCursor() = default;
PrecompCursor::~PrecompCursor() = default;
PrecompInsert::PrecompInsert() = default;
PrecompInsert::~PrecompInsert() = default;
PrecompClaim::PrecompClaim() = default;
PrecompClaim::~PrecompClaim() = default;

void PrecompClaim::giveUp() {
    held.reset();
}

void PrecompCursor::close() {
    // No row can be fetched after this until kvxPrecompOpen sets a new source.
    source.reset();
}

std::uint64_t PrecompInsert::rowCount() const {
    return loader ? loader->rowsStored : 0;
}

void PrecompMark::set(KvxConnection& connection) {
    // The connection is remembered only once the block has begun, so after a failure here undo and
    // forget have nothing to do. The connection must outlive the mark.
    driverOf(connection).beginBlock();
    connection_ = &connection;
}

void PrecompMark::undo() noexcept {
    if (connection_ == nullptr)
        return;
    // The pointer is cleared first, so a second undo, or a forget after it, does nothing. The
    // driver is taken from the link directly, because driverOf may throw and this method must not.
    Driver& driver = *std::exchange(connection_, nullptr)->link()->driver;
    // The cancel that made the undo necessary would otherwise strike the undo as well.
    driver.forgetCancel();
    driver.undoBlock();
}

void PrecompMark::forget() {
    // The commit has taken the savepoint with it, so there is none to release.
    if (connection_ != nullptr)
        driverOf(*std::exchange(connection_, nullptr)).keepBlock(/*madeSavepoint=*/true);
}

PrecompOverlap kvxPrecompOverlap(const KvxConnection& first, const KvxConnection& second) try {
    Driver& driver = driverOf(first);
    const std::string place = driver.bulkAccess()->place();
    // A connection overlaps with itself even if its place is unknown. Two different ones overlap
    // only if both report the same place and it is not empty.
    if (&first != &second && (place.empty() || place != driverOf(second).bulkAccess()->place()))
        return PrecompOverlap::None;
    return driver.dialect() == SqlDialect::Sqlite ? PrecompOverlap::SameFile : PrecompOverlap::SameDatabase;
} catch (const Failure&) {
    // A connection without a session is in nobody's way, and says so itself when it is used.
    return PrecompOverlap::None;
}

KvxStatus kvxPrecompConnect(KvxError& error, KvxConnection& connection, std::string_view identifier,
                            const KvxLogon& logon) {
    const KvxStatus status = KVXServerAttach(error, connection, identifier);
    // The logon is tried only after a successful attach; otherwise the status and error of the
    // attach are what the caller gets.
    return kvxSucceeded(status) ? KVXSessionBegin(error, connection, logon) : status;
}

void kvxPrecompRelease(KvxConnection& connection) noexcept {
    KvxError unread;
    KVXServerDetach(unread, connection);
}

KvxStatus kvxPrecompExec(KvxError& error, KvxConnection& connection, std::string_view text) {
    return withDriver(error, connection, [&](Driver& driver) { driver.execute({scanOneStatement(text, driver)}); });
}

KvxStatus kvxPrecompSetMark(KvxError& error, KvxConnection& connection, PrecompMark& mark) {
    return withDriver(error, connection, [&](Driver&) { mark.set(connection); });
}

KvxStatus kvxPrecompPrepare(KvxError& error, KvxConnection& connection, std::string_view query, std::size_t& items) {
    // Set outside the guarded call, so the count is 0 after a failure too, as it is for an empty
    // text, a block or a statement that is no query.
    items = 0;
    return withDriver(error, connection, [&](Driver& driver) {
        const ScannedSql sql = scanOneStatement(query, driver);
        if (query.empty() || sql.isBlock)
            return;
        // The statement is described and not run, so counting its columns changes nothing.
        const Outcome described = driver.execute({.sql = sql, .describeOnly = true});
        if (isQuery(sql, driver.dialect()) && !described.results.empty())
            items = described.results.front()->columns.size();
    });
}

KvxStatus kvxPrecompDescribe(KvxError& error, KvxConnection& connection, std::string_view query,
                             std::vector<PrecompColumn>& columns) {
    return withDriver(error, connection, [&](Driver& driver) {
        columns = driver.bulkAccess()->describe({scanOneStatement(query, driver)});
    });
}

KvxStatus kvxPrecompOpen(KvxError& error, KvxConnection& connection, std::string_view query,
                         const KvxConnection& writer, PrecompCursor& cursor) {
    return withDriver(error, connection, [&](Driver& driver) {
        driverOf(writer); // Without a session there, running the query would be in vain.
        // An open read of a SQLite file can keep another connection from writing to it, so the
        // rows are then taken before the copy starts writing. PostgreSQL lets readers and writers
        // of one table work side by side.
        const bool readAtOnce = kvxPrecompOverlap(connection, writer) == PrecompOverlap::SameFile;
        cursor.source = driver.bulkAccess()->open({scanOneStatement(query, driver)}, readAtOnce);
        cursor.columns = cursor.source->columns;
        // Each fetch reuses this one row, so its values have to be used before the next fetch.
        cursor.row.resize(cursor.columns.size());
    });
}

KvxStatus kvxPrecompFetch(KvxError& error, PrecompCursor& cursor) {
    // Only guardCall is used here, without forgetCancel, so a cancel that arrives between two rows
    // still counts. The same goes for adding rows and ending batches.
    return guardCall(error, [&] { return cursor.source->next(cursor.row) ? KvxStatus::Success : KvxStatus::NoData; });
}

KvxStatus kvxPrecompPrepareInsert(KvxError& error, KvxConnection& connection, std::string_view table,
                                  std::string_view columnList, PrecompInsert& insert) {
    // A new loader replaces the one before, and rowCount then reads from the new one.
    return withDriver(error, connection,
                      [&](Driver& driver) { insert.loader = driver.bulkAccess()->load(table, columnList); });
}

KvxStatus kvxPrecompAddRow(KvxError& error, PrecompInsert& insert, std::span<const PrecompValue> row) {
    return guardCall(error, [&] {
        insert.loader->add(row);
        return KvxStatus::Success;
    });
}

KvxStatus kvxPrecompEndBatch(KvxError& error, PrecompInsert& insert) {
    return guardCall(error, [&] {
        insert.loader->flush();
        return KvxStatus::Success;
    });
}

KvxStatus kvxPrecompPassBatch(KvxError& error, PrecompInsert& insert) {
    return guardCall(error, [&] {
        insert.loader->pass();
        return KvxStatus::Success;
    });
}

KvxStatus kvxPrecompCancel(KvxError& error) {
    // Only fills in the error. Undoing what was copied so far is left to the caller's mark.
    error = makeFailure(kvn::kCancelled, "the copy was cancelled").error;
    return KvxStatus::Error;
}

void kvxPrecompTypeName(Text& out, const KvxConnection& connection, const PrecompColumn& column) {
    const Driver& driver = driverOf(connection);
    // Between databases of the same kind the column keeps its declaration word for word; only a
    // change of database needs the portable type.
    out += column.database == driver.name() ? column.declaration : portableType(column, driver.dialect());
}

std::string kvxPrecompFoldName(const KvxConnection& connection, std::string_view name) {
    std::string folded(name);
    // The text is not searched for quotes, so a quoted name would be lowered too. PostgreSQL
    // lowers unquoted names itself; for other dialects the name is returned as it came.
    if (driverOf(connection).dialect() == SqlDialect::Postgres)
        std::ranges::transform(folded, folded.begin(), asciiLower);
    return folded;
}

void kvxPrecompSpareName(Text& out, const KvxConnection& connection, std::string_view table) {
    const SqlDialect dialect = driverOf(connection).dialect();
    const TableName name = splitTableName(table, dialect);
    out += name.qualifier;
    // The hash is taken of the folded name, so different spellings of one table lead to the same
    // spare. It has to be the same in every run, as a spare that an earlier copy left behind is
    // found by this name. Keeping the qualifier puts the spare in the table's own schema.
    out += fmt::format("qorbel_copy_{:016x}", stableHash(foldedName(name.name, dialect)));
}

KvxStatus kvxPrecompClaimSpare(KvxError& error, KvxConnection& connection, std::string_view spare, bool needed,
                               PrecompClaim& claim, bool& dropped) {
    dropped = false;
    return withDriver(error, connection, [&](Driver& driver) {
        // The claim comes before anything is looked at or dropped, since a spare that another copy
        // holds may be in the middle of being filled.
        claim.held = driver.bulkAccess()->claimSpare(splitTableName(spare, driver.dialect()));
        if (!claim.held && needed)
            throw makeFailure(
                kvn::kResourceBusy,
                fmt::format("the table {} is in use by a copy to the same table that is still running", spare));
        // Not getting the claim is no error when the spare is not needed: the call succeeds, and
        // the caller sees the empty claim and `dropped` still false.
        if (!claim.held)
            return;
        try {
            // Describing the table shows whether it exists. If it does not, the claim is kept and
            // `dropped` stays false; other failures are passed on.
            driver.bulkAccess()->describe({scanOneStatement(fmt::format("SELECT * FROM {}", spare), driver)});
        } catch (const Failure& failure) {
            if (failure.error.code() == kvn::kNoSuchTable)
                return;
            throw;
        }
        dropTable(driver, spare);
        dropped = true;
    });
}

KvxStatus kvxPrecompDropTable(KvxError& error, KvxConnection& connection, std::string_view table) {
    return withDriver(error, connection, [&](Driver& driver) { dropTable(driver, table); });
}

KvxStatus kvxPrecompRenameTable(KvxError& error, KvxConnection& connection, std::string_view spare,
                                std::string_view table) {
    return withDriver(error, connection, [&](Driver& driver) {
        // RENAME TO takes a name without a schema, so only the last part of the table's name is
        // used, with its quotes: for sales."Emp" the statement ends in RENAME TO "Emp".
        const std::string text =
            fmt::format("ALTER TABLE {} RENAME TO {}", spare, splitTableName(table, driver.dialect()).name.text);
        driver.bulkAccess()->rename({scanOneStatement(text, driver)});
    });
}

} // namespace qorbel
