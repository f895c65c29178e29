// What the embedded-SQL face needs of a database. As in kvx/driver.h, a failure is thrown.
#pragma once

#include "kvx/decimal_digits.h"
#include "kvx/driver.h"
#include "kvx/precomp.h"

namespace qorbel {

class BulkSource {
public:
    std::vector<PrecompColumn> columns;

    virtual ~BulkSource() = default;

    /// As RowSource::next.
    virtual bool next(std::span<PrecompValue> row) = 0;
};

class BulkLoader {
public:
    std::uint64_t rowsStored = 0;

    virtual ~BulkLoader() = default;

    /// Stores a row, now or at the latest in flush. The rows wait for a commit like any other change.
    virtual void add(std::span<const PrecompValue> row) = 0;
    virtual void flush() {}

    /// Sends the rows on, which may then share a statement with later ones until flush. For when a failure before
    /// that would undo all of them anyway. They are counted in rowsStored once flush has stored them.
    virtual void pass() { flush(); }
};

/// A table's name as written in SQL, cut before its last part.
struct TableName {
    std::string_view qualifier; ///< With its dot; empty when there is none.
    SqlToken name;
};

TableName splitTableName(std::string_view table, SqlDialect dialect);

/// A copy's claim on the name of its spare table, which tells the spare of a copy that runs from one that a killed copy
/// left. It is given up when it goes, and at the latest with the process.
class SpareClaim {
public:
    virtual ~SpareClaim() = default;
};

/// A view of a driver's open session. What it makes does not depend on it.
class BulkAccess {
public:
    virtual ~BulkAccess() = default;

    /// Equal for two sessions on one database; empty for a database that no other session can reach.
    virtual std::string place() const = 0;

    virtual std::vector<PrecompColumn> describe(const Request& query) = 0;

    /// With `readAtOnce` the query must have let go of the database before its first row is asked for.
    virtual std::unique_ptr<BulkSource> open(const Request& query, bool readAtOnce) = 0;

    virtual std::unique_ptr<BulkLoader> load(std::string_view table, std::string_view columnList) = 0;

    /// Throws when a DROP TABLE would succeed and take rows of other tables with it.
    virtual void checkDrop(const TableName&) {}

    /// Claims the name of a spare table for this copy; null when a copy that still runs holds it. A database that no
    /// other session can reach needs no claim, and gets one that holds nothing.
    virtual std::unique_ptr<SpareClaim> claimSpare(const TableName&) { return std::make_unique<SpareClaim>(); }

    /// Runs an ALTER TABLE .. RENAME so that whatever refers to the new name finds the table.
    virtual void rename(const Request& statement) = 0;
};

/// The refusal of a value that `column` would change.
Failure wouldChange(std::string_view column, const PrecompValue& value);

/// Whether a query shows its tables' columns with no NULLs of its own making, as far as its words tell.
bool keepsNotNull(std::string_view query, SqlDialect dialect);

/// Whether a text is a date in ISO form, with no time of day other than midnight.
bool isPlainDate(std::string_view text);

/// The binary float that reads as exactly the number in `text`, if there is one.
std::optional<float> exactFloat(std::string_view text);
std::optional<double> exactDouble(std::string_view text);

/// The number in `text`, if it is whole and has at most 64 bits.
std::optional<std::int64_t> exactInteger(std::string_view text);

} // namespace qorbel
