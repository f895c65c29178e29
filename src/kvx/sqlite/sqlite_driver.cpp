#include "kvx/driver.h"
#include "kvx/sqlite/answers.h"
#include "kvx/sqlite/bulk.h"
#include "kvx/sqlite/catalog.h"
#include "kvx/sqlite/result.h"
#include "kvx/straight_block.h"
#include "kvx/text.h"

#include <pwd.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <map>

namespace qorbel {
namespace {

constexpr std::size_t kAccountEntrySize = 4096;
constexpr std::size_t kPlanIndent = 2;
constexpr std::string_view kInMemory = ":memory:";

std::string operatingSystemUser() {
    passwd entry{};
    passwd* found = nullptr;
    std::array<char, kAccountEntrySize> storage{};
    getpwuid_r(geteuid(), &entry, storage.data(), storage.size(), &found);
    return found != nullptr ? found->pw_name : std::to_string(geteuid());
}

/// SQLite has no accounts: a session goes by the name that it gave, or by that of the operating-system user.
std::string sessionUser(const KvxLogon& logon) {
    if (logon.external || logon.user.empty() || logon.user == "/")
        return operatingSystemUser();
    if (logon.user.starts_with('"'))
        return unquoteSql({SqlToken::Kind::QuotedName, logon.user});
    std::string name(logon.user);
    kvxNlsStrConvCase(name.data(), name.size(), LetterCase::Upper);
    return name;
}

bool changesDatabase(sqlite3_stmt* statement) {
    return sqlite3_stmt_readonly(statement) == 0 && sqlite3_stmt_isexplain(statement) == 0;
}

/// Whether a statement that writes can only do so outside a transaction.
bool needsNoTransaction(const ScannedSql& sql) {
    if (sql.function == KvxFunction::StartTransaction)
        return true;
    SqlLexer lexer(sql.text, SqlDialect::Sqlite);
    if (!lexer.accept("pragma"))
        return lexer.accept("vacuum");
    SqlToken name = lexer.next();
    if (lexer.accept("."))
        name = lexer.next();
    return name.is("journal_mode") || name.is("wal_checkpoint");
}

/// Opens the file as a logon would, but makes none: a missing one must have a folder that the logon can make it in.
void requireOpenable(const std::string& path, const KvxAccess& rights, const std::atomic<bool>& cancelled) {
    if (path == kInMemory)
        return;
    std::error_code unknown;
    if (std::filesystem::exists(path, unknown)) {
        const SqliteDatabase opened(path, rights, cancelled);
        return;
    }
    const std::filesystem::path folder = std::filesystem::absolute(path, unknown).parent_path();
    if (unknown || access(folder.c_str(), W_OK | X_OK) != 0)
        throw makeFailure(kvn::kCannotOpenDatabase, std::string(sqlite3_errstr(SQLITE_CANTOPEN)) + ": " + path);
}

/// SQLite ignores this pragma inside a transaction, and says nothing.
bool switchesForeignKeys(const ScannedSql& sql) {
    SqlLexer lexer(sql.text, SqlDialect::Sqlite);
    return lexer.accept("pragma") && lexer.accept("foreign_keys") && (lexer.accept("=") || lexer.accept("("));
}

class SqliteDriver final : public Driver {
public:
    SqliteDriver(DriverContext& lent, std::string path) : Driver(lent), path_(std::move(path)) {
        context.facts.versionText = std::string("SQLite ") + sqlite3_libversion();
        context.facts.hasAccounts = false;
    }

    std::string_view name() const override { return "SQLite"; }
    SqlDialect dialect() const override { return SqlDialect::Sqlite; }

    void probe() override { requireOpenable(path_, context.access, cancelled_); }

    std::vector<KvxErrorRecord> beginSession(const KvxLogon& logon) override {
        if (!logon.edition.empty())
            throw makeFailure(kvn::kNoSuchEdition, "editions are not supported by SQLite");
        user_ = sessionUser(logon);
        database_.emplace(path_, context.access, cancelled_);
        return {};
    }

    void endSession() noexcept override { database_.reset(); }

    void changePassword(std::string_view, std::string_view, std::string_view) override {
        throw makeFailure(kvn::kNotSupported, "passwords are not supported by SQLite, which has no accounts");
    }

    Outcome execute(const Request& request) override {
        if (request.sql.isBlock)
            return runStraightBlock(*this, request);
        const bool hadTransaction = database_->inTransaction();
        try {
            return runStatement(request);
        } catch (Failure& failure) {
            // A transaction that was opened for this statement alone would only hold a lock.
            if (!hadTransaction)
                dropTransaction();
            else if (!database_->inTransaction())
                noteTransactionLost(failure);
            throw;
        }
    }

    /// SQLite keeps a transaction whose commit has failed, but a statement that is reported as failed must not linger.
    Outcome executeAndCommit(const Request& request) override {
        const bool hadTransaction = database_->inTransaction();
        Outcome outcome = execute(request);
        try {
            commit();
        } catch (Failure& failure) {
            if (!hadTransaction)
                dropTransaction();
            else if (database_->inTransaction())
                failure.error.records.front().text +=
                    "\nThe statement has run, and its changes still wait for a COMMIT.";
            throw;
        }
        return outcome;
    }

    std::optional<Outcome> answerOwn(const Request& request) override {
        return answerFromSqlite(*this, request, user_);
    }

    std::optional<KvxObject> describe(const ObjectName& name) override { return describeSqliteObject(*this, name); }
    std::optional<std::uint64_t> findSchema(const SqlName& name) override { return findSqliteSchema(*this, name); }

    std::unique_ptr<BulkAccess> bulkAccess() override {
        return makeSqliteBulkAccess(*this, *database_, [this] {
            freezeOpenResults();
            if (!database_->inTransaction())
                database_->run("BEGIN");
        });
    }

    void commit() override {
        if (database_->inTransaction())
            execute({scanSql("COMMIT", dialect())});
    }

    void rollback() override {
        if (database_->inTransaction())
            execute({scanSql("ROLLBACK", dialect())});
    }

    void cancel() noexcept override { cancelled_ = true; }
    void forgetCancel() noexcept override { cancelled_.store(false, std::memory_order_relaxed); }

    // A block that starts with no transaction needs no savepoint: undoing it is a rollback.
    void beginBlock() override {
        blockHasSavepoint_ = database_->inTransaction();
        if (blockHasSavepoint_)
            database_->run("SAVEPOINT qorbel_block");
    }

    void keepBlock(bool madeSavepoint) override {
        // Releasing our savepoint would also release one that the block made.
        if (blockHasSavepoint_ && !madeSavepoint)
            database_->run("RELEASE qorbel_block");
    }

    void undoBlock() noexcept override {
        if (blockHasSavepoint_)
            database_->undo("ROLLBACK TO qorbel_block; RELEASE qorbel_block");
        else
            dropTransaction();
    }

    std::vector<std::string> explain(const Request& request) override {
        const std::string text = "EXPLAIN QUERY PLAN " + std::string(request.sql.text);
        const Outcome plan = execute({scanSql(text, dialect()), request.parameters});
        std::vector<std::string> lines;
        std::map<std::string, std::size_t> childIndent; // By the id of a step.
        std::array<KvxValue, 4> step;
        while (plan.results.at(0)->next(step)) {
            const auto& [id, parent, unused, detail] = step;
            const std::size_t indent = childIndent[std::string(parent.bytes)];
            childIndent[std::string(id.bytes)] = indent + kPlanIndent;
            lines.push_back(std::string(indent, ' ').append(detail.bytes));
        }
        return lines;
    }

    /// SQLite counts the pages that were asked for and those of them that had to be read from the file, and the sorts
    /// of each statement. It keeps a sort in memory until it outgrows the cache, and does not say when one did.
    std::vector<StatisticValue> statistics() override {
        cacheHits_ += takeCounter(SQLITE_DBSTATUS_CACHE_HIT);
        cacheMisses_ += takeCounter(SQLITE_DBSTATUS_CACHE_MISS);
        return {{Statistic::ConsistentGets, cacheHits_ + cacheMisses_},
                {Statistic::PhysicalReads, cacheMisses_},
                {Statistic::MemorySorts, database_->sorts()}};
    }

    /// It is the process that holds the file's locks.
    std::uint64_t sessionId() override { return static_cast<std::uint64_t>(getpid()); }

private:
    Outcome runStatement(const Request& request) {
        const KvxFunction function = request.sql.function;
        const bool hadTransaction = database_->inTransaction();
        if (function == KvxFunction::Other && hadTransaction && switchesForeignKeys(request.sql))
            throw makeFailure(kvn::kTransactionActive, "foreign_keys cannot be changed inside a transaction");
        SqliteStatement statement = database_->prepare(request);
        if (request.describeOnly)
            return resultOf(std::move(statement), false);
        if (!hadTransaction && (function == KvxFunction::Commit || function == KvxFunction::Rollback))
            return {};

        const bool changes = changesDatabase(statement.get());
        if (changes || function == KvxFunction::Rollback || function == KvxFunction::RollbackToSavepoint)
            freezeOpenResults();
        if (hadTransaction && mayFailHalfway(function))
            return runUnderSavepoint(std::move(statement), function);
        // A savepoint outside a transaction would start one that its RELEASE commits.
        const bool opens =
            !hadTransaction && (changes || function == KvxFunction::Savepoint) && !needsNoTransaction(request.sql);
        if (opens)
            database_->run("BEGIN");
        Outcome outcome = runPrepared(std::move(statement), function);
        // DROP .. IF EXISTS, for one, may turn out to have only read.
        if (opens && changes && sqlite3_txn_state(database_->handle(), nullptr) != SQLITE_TXN_WRITE)
            dropTransaction();
        return outcome;
    }

    /// SQLite keeps the rows that came before a type error, an OR FAIL or a RAISE(FAIL). The INSERT of one row has
    /// none before it, and is spared the cost of a savepoint.
    bool mayFailHalfway(KvxFunction function) const {
        return function == KvxFunction::Insert ? database_->preparedHasParts() : kvxChangesRows(function);
    }

    Outcome runUnderSavepoint(SqliteStatement statement, KvxFunction function) {
        database_->run("SAVEPOINT qorbel_statement");
        try {
            Outcome outcome = runPrepared(std::move(statement), function);
            database_->run("RELEASE qorbel_statement");
            return outcome;
        } catch (...) {
            database_->undo("ROLLBACK TO qorbel_statement; RELEASE qorbel_statement");
            throw;
        }
    }

    Outcome runPrepared(SqliteStatement statement, KvxFunction function) {
        const bool onRow = database_->step(statement.get());
        Outcome outcome = resultOf(std::move(statement), onRow);
        if (kvxChangesRows(function))
            outcome.rowsChanged = static_cast<std::uint64_t>(sqlite3_changes64(database_->handle()));
        return outcome;
    }

    Outcome resultOf(SqliteStatement statement, bool onRow) {
        if (sqlite3_column_count(statement.get()) == 0)
            return {};
        const bool changes = changesDatabase(statement.get());
        auto rows = std::make_unique<SqliteResult>(*database_, std::move(statement), onRow, openResults_);
        // A change is not complete, and cannot be committed, until its last row has been read.
        if (changes)
            rows->setAside();
        return Outcome::of(std::move(rows));
    }

    void freezeOpenResults() {
        for (SqliteResult* result : openResults_)
            result->freeze();
    }

    void dropTransaction() noexcept {
        if (database_->inTransaction())
            database_->undo("ROLLBACK");
    }

    /// Reads a counter and starts it again, since it has only 32 bits.
    std::uint64_t takeCounter(int counter) {
        int count = 0;
        int highest = 0;
        sqlite3_db_status(database_->handle(), counter, &count, &highest, true);
        return static_cast<unsigned>(count);
    }

    std::string path_;
    std::string user_;
    std::atomic<bool> cancelled_ = false;
    std::optional<SqliteDatabase> database_;
    std::vector<SqliteResult*> openResults_;
    bool blockHasSavepoint_ = false;
    std::uint64_t cacheHits_ = 0;
    std::uint64_t cacheMisses_ = 0;
};

} // namespace

std::unique_ptr<Driver> makeSqliteDriver(DriverContext& context, const ConnectTarget& target) {
    return std::make_unique<SqliteDriver>(context, target.path);
}

} // namespace qorbel
