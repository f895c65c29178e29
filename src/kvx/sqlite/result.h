#pragma once

#include "kvx/spool.h"
#include "kvx/sqlite/database.h"
#include "kvx/sqlite/types.h"

#include <array>

namespace qorbel {

/// The rows of a SQLite statement, stepped through as they are asked for.
class SqliteResult final : public RowSource {
public:
    /// Takes over a statement that stands on its first row, or has none. It keeps itself listed in `open`.
    SqliteResult(const SqliteDatabase& database, SqliteStatement statement, bool onRow,
                 std::vector<SqliteResult*>& open);
    ~SqliteResult() override;

    bool next(std::span<KvxValue> row) override;

    /// A BLOB in a column that settles to text is shown in hexadecimal, as a BLOB column shows it, so that its bytes
    /// neither reach the terminal nor pass for text.
    void settleColumns(StoredRows& readAhead) override;

    /// Steps the statement to its end now, and keeps the rows for later.
    void setAside();

    /// Sets the rows aside before a change, since SQLite would show a waiting cursor what was done after it was opened.
    /// Does nothing while a caller may be looking at the current row.
    void freeze();

private:
    /// Holds any 64-bit integer, and any double as it is written here.
    static constexpr std::size_t kNumberTextSize = 40;

    struct Field {
        std::string declaredType;
        SqliteKinds seen{};
        SqliteKinds shown{true, true, true};
        std::array<char, kNumberTextSize> number{};
        std::string hex{};
    };

    /// A BLOB that was read before the types were settled, counted from the first row.
    struct EarlyBlob {
        std::size_t row;
        std::size_t column;
    };

    bool step();
    bool readRow(std::span<KvxValue> row);
    bool readSetAside(std::span<KvxValue> row);
    KvxValue readValue(std::size_t index);
    KvxValue readBlob(std::size_t index, std::string_view bytes);
    [[noreturn]] void failMisfit(std::size_t index) const;

    const SqliteDatabase& database_;
    std::vector<SqliteResult*>& open_;
    SqliteStatement statement_; ///< Empty once the rows have ended.
    std::vector<Field> fields_;
    bool onUnreadRow_;
    bool rowInUse_ = false;
    bool settled_ = false;
    std::size_t rowsRead_ = 0;      ///< From the statement.
    std::size_t rowsDelivered_ = 0; ///< By next().
    std::vector<EarlyBlob> earlyBlobs_;
    std::size_t nextEarlyBlob_ = 0;
    std::optional<SpooledRows> setAside_;
    std::optional<Failure> laterFailure_; ///< It follows the rows that were set aside.
};

} // namespace qorbel
