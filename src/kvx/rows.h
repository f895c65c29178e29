#pragma once

#include "kvx/types.h"

#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace qorbel {

class StoredRows;

/// The rows of one result, as a driver delivers them. It lives until its statement is released, and
/// destroying it gives up the rows not yet read.
class RowSource {
public:
    /// A text column whose size is 0 has no declared length: the layer measures it. Dates are in ISO form here, and the
    /// layer gives them their size and the session's format.
    std::vector<KvxColumn> columns;

    virtual ~RowSource() = default;

    /// Sets every element of `row` to the next row, valid until the next call; false after the last. It is not called
    /// again once it has returned false or thrown.
    virtual bool next(std::span<KvxValue> row) = 0;

    /// Called once, after the first rows have been read ahead into `readAhead`: the last chance to change the types in
    /// `columns`, and the form of the values read so far with them.
    virtual void settleColumns(StoredRows& /*readAhead*/) {}
};

using Rows = std::unique_ptr<RowSource>;

/// Rows held in memory.
class StoredRows final : public RowSource {
public:
    explicit StoredRows(std::vector<KvxColumn> described);

    /// Adds a copy of a row.
    void add(std::span<const KvxValue> row);

    /// Adds a row of values, of which a missing one is NULL.
    void add(std::initializer_list<std::optional<std::string_view>> row);

    std::size_t rowCount() const { return columns.empty() ? 0 : cells_.size() / columns.size(); }
    std::size_t byteCount() const { return bytes_.size(); }
    KvxValue at(std::size_t row, std::size_t column) const;

    /// Gives a value that is stored a new form.
    void replace(std::size_t row, std::size_t column, std::string_view bytes);

    bool next(std::span<KvxValue> row) override;

private:
    struct Cell {
        std::size_t offset;
        std::size_t length;
        bool isNull;
        KvxSecurity security;
    };

    std::string bytes_;
    std::vector<Cell> cells_;
    std::size_t nextRow_ = 0;
};

/// Reads the first rows of `source` ahead, to settle its types and measure its undeclared text, and returns all its
/// rows. A failure at the first row is thrown; a later one waits until the rows before it have been delivered.
Rows lookAhead(Rows source);

} // namespace qorbel
