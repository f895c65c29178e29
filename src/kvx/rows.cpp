/*
 * Holds rows in memory, and reads the start of a result ahead so that columns without a declared
 * size can be measured from real values. lookAhead wraps a source in RowsReadAhead, whose
 * constructor fills a StoredRows, lets the source settle its types, and only then copies and
 * measures the columns. Its next drains the stored rows, then throws a failure kept from reading
 * ahead, or else goes on with the source.
 */
#include "kvx/rows.h"

#include "kvx/failure.h"
#include "kvx/text.h"

#include <algorithm>

namespace qorbel {
namespace {

constexpr std::size_t kLookAheadRows = 1000;
constexpr std::size_t kLookAheadBytes = std::size_t{4} << 20;

/// A line feed takes a column: behind a line that filled its cell, it would be left over for an empty line.
std::size_t widestLine(std::string_view text) {
    std::size_t widest = 0;
    for (std::size_t start = 0; start < text.size();) {
        // The last line may have no line feed, and min then turns npos into the end of the text:
        // "abc\nde" measures 4 and 2, so the result is 4.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::size_t lineFeed = end < text.size() ? 1 : 0;
        widest = std::max(widest, kvxNlsWidth(text.substr(start, end - start)) + lineFeed);
        start = end + 1;
    }
    return widest;
}

/// The first rows of a source from memory, and the rest as they come.
class RowsReadAhead final : public RowSource {
public:
    explicit RowsReadAhead(Rows source) : source_(std::move(source)), first_(source_->columns) {
        sourceEnded_ = readFirstRows();
        source_->settleColumns(first_);
        columns = source_->columns;
        for (std::size_t index = 0; index < columns.size(); ++index)
            measure(index);
    }

    bool next(std::span<KvxValue> row) override {
        if (!pastFirst_) {
            if (first_.next(row))
                return true;
            pastFirst_ = true;
        }
        if (failure_)
            throw *failure_;
        return !sourceEnded_ && source_->next(row);
    }

private:
    /// Returns whether the source came to its end.
    bool readFirstRows() {
        std::vector<KvxValue> row(source_->columns.size());
        try {
            // The byte limit is tested before a row is read, so the row that crosses it is still
            // stored whole.
            for (std::size_t count = 0; count < kLookAheadRows && first_.byteCount() < kLookAheadBytes; ++count) {
                if (!source_->next(row))
                    return true;
                first_.add(row);
            }
            return false;
        } catch (Failure& failure) {
            // With no row stored there is nothing to deliver first, and a cancel is not held back
            // either.
            if (first_.rowCount() == 0 || failure.error.code() == kvn::kCancelled)
                throw;
            failure_ = std::move(failure);
            return true;
        }
    }

    void measure(std::size_t index) {
        KvxColumn& column = columns[index];
        const bool isText = column.type == KvxType::Varchar2 || column.type == KvxType::Char;
        if (column.size != 0 || !(isText || column.type == KvxType::Date))
            return;
        // An undeclared text column is at least as wide as its name. The floor of 1 below keeps a
        // measured column from looking undeclared.
        std::size_t width = isText ? kvxNlsWidth(column.name) : 0;
        for (std::size_t row = 0; row < first_.rowCount(); ++row)
            width = std::max(width, widestLine(first_.at(row, index).bytes));
        column.size = static_cast<std::uint32_t>(std::max<std::size_t>(width, 1));
    }

    // Declared before first_, which is initialized from its columns.
    Rows source_;
    StoredRows first_;
    bool sourceEnded_ = false;
    bool pastFirst_ = false;
    std::optional<Failure> failure_;
};

} // namespace

StoredRows::StoredRows(std::vector<KvxColumn> described) {
    columns = std::move(described);
}

void StoredRows::add(std::span<const KvxValue> row) {
    for (const KvxValue& value : row) {
        cells_.push_back({bytes_.size(), value.bytes.size(), value.isNull, value.security});
        bytes_.append(value.bytes);
    }
}

void StoredRows::add(std::initializer_list<std::optional<std::string_view>> row) {
    for (const std::optional<std::string_view>& text : row) {
        const KvxValue value{text.value_or(""), !text};
        add(std::span(&value, 1));
    }
}

KvxValue StoredRows::at(std::size_t row, std::size_t column) const {
    // Cells lie row by row: with 3 columns, row 2, column 1 is cell 7. The view points into
    // bytes_, so a later add or replace can invalidate it.
    const Cell& cell = cells_[row * columns.size() + column];
    return {std::string_view(bytes_.data() + cell.offset, cell.length), cell.isNull, cell.security};
}

void StoredRows::replace(std::size_t row, std::size_t column, std::string_view bytes) {
    Cell& cell = cells_[row * columns.size() + column];
    // The old bytes stay behind unused and still count in byteCount; the null flag and the
    // security are kept.
    cell.offset = bytes_.size();
    cell.length = bytes.size();
    bytes_.append(bytes);
}

bool StoredRows::next(std::span<KvxValue> row) {
    if (nextRow_ >= rowCount())
        return false;
    for (std::size_t column = 0; column < row.size(); ++column)
        row[column] = at(nextRow_, column);
    ++nextRow_;
    return true;
}

Rows lookAhead(Rows source) {
    return std::make_unique<RowsReadAhead>(std::move(source));
}

} // namespace qorbel
