/*
 * Delivers the rows of a running SQLite statement, either straight from the cursor or from a spool
 * that was filled earlier. Each value is noted by kind as it is read; settleColumns then fixes the
 * column types from those kinds, and later values that do not fit raise a failure. BLOBs read
 * before that point are remembered by row and column, so that they can still be turned into
 * hexadecimal. Values may point into SQLite's memory or into one buffer per column, so a row holds
 * only until the next one is read.
 */
#include "kvx/sqlite/result.h"

#include "kvx/scope.h"
#include "kvx/text.h"

#include <charconv>
#include <cmath>
#include <new>
#include <utility>

namespace qorbel {
namespace {

// Between these a double is written without an exponent, and every digit of it is significant.
constexpr double kSmallestPlain = 1e-9;
constexpr double kLargestPlain = 1e15;

std::string_view writeInteger(std::int64_t value, std::span<char> text) {
    return {text.data(), std::to_chars(text.data(), text.data() + text.size(), value).ptr};
}

/// The fewest digits that read back as the same double.
std::string_view writeReal(double value, std::span<char> text) {
    if (std::isinf(value))
        return value < 0 ? "-Infinity" : "Infinity";
    const double size = std::fabs(value);
    // Zero lies below the lower bound and needs its own test, or it would come out as 0e+00. 0.5
    // stays 0.5, while 1e15 is already written as 1e+15.
    const bool plain = size == 0 || (size >= kSmallestPlain && size < kLargestPlain);
    const std::chars_format form = plain ? std::chars_format::fixed : std::chars_format::scientific;
    return {text.data(), std::to_chars(text.data(), text.data() + text.size(), value, form).ptr};
}

} // namespace

SqliteResult::SqliteResult(const SqliteDatabase& database, SqliteStatement statement, bool onRow,
                           std::vector<SqliteResult*>& open)
    : database_(database), open_(open), statement_(std::move(statement)), onUnreadRow_(onRow) {
    for (int index = 0; index < sqlite3_column_count(statement_.get()); ++index) {
        const char* name = sqlite3_column_name(statement_.get(), index);
        const char* declaredType = sqlite3_column_decltype(statement_.get(), index);
        if (name == nullptr)
            throw std::bad_alloc();
        // SQLite reports no declared type for an expression, which is kept as an empty one.
        fields_.push_back({declaredType != nullptr ? declaredType : ""});
        columns.push_back(describeSqliteColumn(name, fields_.back().declaredType));
    }
    // Only now, as the names and types above were read from the statement. A result that is merely
    // described also comes here, and its next() ends at once.
    if (!onRow)
        statement_.reset();
    // Listed last: a constructor that throws runs no destructor, so an earlier entry would be left
    // dangling in the list.
    open_.push_back(this);
}

SqliteResult::~SqliteResult() {
    std::erase(open_, this);
}

bool SqliteResult::next(std::span<KvxValue> row) {
    rowInUse_ = true;
    // After a set-aside that could not be stored, both the spool and the statement are gone, so
    // readRow returns false and the kept failure is thrown at the first fetch.
    if (setAside_ ? readSetAside(row) : readRow(row)) {
        ++rowsDelivered_;
        return true;
    }
    if (laterFailure_)
        throw *laterFailure_;
    return false;
}

void SqliteResult::settleColumns(StoredRows& readAhead) {
    rowInUse_ = false;
    settled_ = true;
    for (std::size_t index = 0; index < columns.size(); ++index) {
        settleSqliteColumn(columns[index], fields_[index].declaredType, fields_[index].seen);
        // Until here every kind was allowed; from now on readValue refuses what the settled type
        // cannot show.
        fields_[index].shown = kindsShownBy(columns[index].type);
    }
    std::erase_if(earlyBlobs_, [&](const EarlyBlob& blob) { return columns[blob.column].type == KvxType::Blob; });
    // The list is in row order, so one position is enough. With five rows read ahead and BLOBs
    // noted in rows 1 and 7, row 1 is rewritten here and row 7 waits for readSetAside.
    for (; nextEarlyBlob_ < earlyBlobs_.size() && earlyBlobs_[nextEarlyBlob_].row < readAhead.rowCount();
         ++nextEarlyBlob_) {
        const auto [row, column] = earlyBlobs_[nextEarlyBlob_];
        readAhead.replace(row, column, kvxWriteHex(readAhead.at(row, column).bytes, fields_[column].hex));
    }
}

void SqliteResult::setAside() {
    // The statement is finalized on every way out, also when a step throws, so no cursor stays
    // open behind the spool.
    const ScopeExit release([this] { statement_.reset(); });
    setAside_.emplace(columns);
    for (std::vector<KvxValue> row(columns.size()); readRow(row);) {
        try {
            setAside_->add(row);
        } catch (Failure& failure) {
            // The statement has done its work, so it is the fetch that fails.
            laterFailure_ = std::move(failure);
            setAside_.reset();
            return;
        }
    }
}

void SqliteResult::freeze() {
    // Stepping on would invalidate the values of a row that is in use. An empty statement has
    // ended or has been set aside already.
    if (rowInUse_ || !statement_)
        return;
    try {
        setAside();
    } catch (const Failure& failure) {
        // The change about to run is not to blame for a failing query, so the error waits until
        // the rows stored before it have been delivered.
        laterFailure_ = failure;
        // These two concern the statement that is about to run as well.
        const int code = failure.error.records.back().code;
        if (code == kvn::kCancelled || code == kvn::kTransactionRolledBack)
            throw;
    }
}

/// Even a query takes the transaction with it when the disk fails or is full.
bool SqliteResult::step() {
    const bool hadTransaction = database_.inTransaction();
    try {
        return database_.step(statement_.get());
    } catch (Failure& failure) {
        // SQLite does not report the rollback separately; it shows only as a transaction that was
        // there before the step and is gone after it.
        if (hadTransaction && !database_.inTransaction())
            noteTransactionLost(failure);
        throw;
    }
}

bool SqliteResult::readRow(std::span<KvxValue> row) {
    if (!statement_)
        return false;
    // The statement was already stepped onto its first row before it was handed over. Stepping
    // again here would lose that row, so the flag is used up once instead.
    if (!std::exchange(onUnreadRow_, false) && !step()) {
        // Stepping a finished statement again would start it over, so it is dropped and later
        // calls return false.
        statement_.reset();
        return false;
    }
    for (std::size_t index = 0; index < row.size(); ++index)
        row[index] = readValue(index);
    // Raised after the values are read, so that readBlob notes rows counted from 0, as
    // rowsDelivered_ counts them in readSetAside.
    ++rowsRead_;
    return true;
}

/// The rows that were set aside before the types were settled may hold BLOBs in what became text.
bool SqliteResult::readSetAside(std::span<KvxValue> row) {
    if (!setAside_->next(row))
        return false;
    for (; settled_ && nextEarlyBlob_ < earlyBlobs_.size() && earlyBlobs_[nextEarlyBlob_].row == rowsDelivered_;
         ++nextEarlyBlob_) {
        const std::size_t column = earlyBlobs_[nextEarlyBlob_].column;
        row[column].bytes = kvxWriteHex(row[column].bytes, fields_[column].hex);
    }
    return true;
}

KvxValue SqliteResult::readBlob(std::size_t index, std::string_view bytes) {
    if (!settled_) {
        earlyBlobs_.push_back({rowsRead_, index});
    } else if (columns[index].type != KvxType::Blob) {
        return {kvxWriteHex(bytes, fields_[index].hex), false};
    }
    return {bytes, false};
}

inline KvxValue SqliteResult::readValue(std::size_t index) {
    Field& field = fields_[index];
    const auto note = [&](bool SqliteKinds::*kind) {
        field.seen.*kind = true;
        // Nothing fails before the columns are settled. Afterwards a text in a column settled as a
        // number stops the fetch here.
        if (!(field.shown.*kind))
            failMisfit(index);
    };
    // The connection has no mutex, so the value can be read in place, which spares a check in every call.
    sqlite3_value* value = sqlite3_column_value(statement_.get(), static_cast<int>(index));
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        note(&SqliteKinds::numbers);
        return {writeInteger(sqlite3_value_int64(value), field.number), false};
    case SQLITE_FLOAT:
        note(&SqliteKinds::numbers);
        return {writeReal(sqlite3_value_double(value), field.number), false};
    case SQLITE_TEXT:
        note(&SqliteKinds::text);
        // The text is fetched before its length, since fetching may convert the encoding and so
        // change the number of bytes. A null pointer for a text value means that memory ran out.
        if (const unsigned char* text = sqlite3_value_text(value))
            return {sqliteBytes(text, value), false};
        throw std::bad_alloc();
    case SQLITE_BLOB:
        note(&SqliteKinds::blobs);
        // An empty BLOB comes as a null pointer with length 0, and stays an empty value rather
        // than a NULL.
        return readBlob(index, sqliteBytes(sqlite3_value_blob(value), value));
    default:
        // A NULL is not noted as any kind, so it neither influences the settled type nor misfits
        // one.
        return {};
    }
}

void SqliteResult::failMisfit(std::size_t index) const {
    const KvxColumn& column = columns[index];
    throw makeFailure(kvn::kInvalidNumber, "the column " + column.name + " holds a value that is no " +
                                               (column.type == KvxType::Blob ? "BLOB" : "number") +
                                               "; cast it to text to see every value");
}

} // namespace qorbel
