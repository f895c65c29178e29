#pragma once

#include "kvx/driver.h"

#include <sqlite3.h>

#include <atomic>
#include <memory>

namespace qorbel {

/// The sorts of the statements that have been finalized, which SQLite counts only per statement.
using SortCount = std::shared_ptr<std::uint64_t>;

struct FinalizeSqliteStatement {
    SortCount sorts;

    void operator()(sqlite3_stmt* statement) const {
        if (sorts)
            *sorts += static_cast<unsigned>(sqlite3_stmt_status(statement, SQLITE_STMTSTATUS_SORT, false));
        sqlite3_finalize(statement);
    }
};

using SqliteStatement = std::unique_ptr<sqlite3_stmt, FinalizeSqliteStatement>;

/// The bytes of a text or a blob, given what sqlite3_value_text or sqlite3_value_blob has returned for it.
inline std::string_view sqliteBytes(const void* data, sqlite3_value* value) {
    return {static_cast<const char*>(data), static_cast<std::size_t>(sqlite3_value_bytes(value))};
}

/// An open SQLite database, set up for an interactive session.
class SqliteDatabase {
public:
    /// Opens the file, creating it when it is missing. Work on it stops while `cancelled` is set.
    SqliteDatabase(const std::string& path, const KvxAccess& access, const std::atomic<bool>& cancelled);
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    sqlite3* handle() const { return handle_.get(); }
    bool inTransaction() const { return sqlite3_get_autocommit(handle()) == 0; }

    /// Compiles one statement and binds its placeholders.
    SqliteStatement prepare(const Request& request);

    /// The sorts of all statements so far, finished or not.
    std::uint64_t sorts() const;

    /// Whether the statement that was prepared last holds a query or a list of rows, or fires a trigger.
    bool preparedHasParts() const { return preparedHasParts_; }

    /// Runs a statement to its next row; false at its end.
    bool step(sqlite3_stmt* statement) const;

    /// The same for a short change, as a cancel in the middle of one would cost the whole transaction.
    bool stepUninterrupted(sqlite3_stmt* statement);

    /// Runs SQL of our own that yields no rows.
    void run(const char* sql) const;

    /// The same for undoing, which no cancel may stop. It fails only where SQLite has undone everything by itself.
    void undo(const char* sql) noexcept;

private:
    struct Close {
        void operator()(sqlite3* handle) const { sqlite3_close_v2(handle); }
    };

    void installHooks();
    bool isCancelled() const { return !ignoresCancel_ && cancelled_.load(std::memory_order_relaxed); }
    Failure lastFailure(std::string_view text) const;

    std::unique_ptr<sqlite3, Close> handle_;
    const KvxAccess& access_;
    const std::atomic<bool>& cancelled_;
    bool ignoresCancel_ = false;
    bool preparedHasParts_ = false;
    SortCount finishedSorts_ = std::make_shared<std::uint64_t>(0); // the statements may outlive this object
};

} // namespace qorbel
