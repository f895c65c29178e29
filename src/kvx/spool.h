#pragma once

#include "kvx/rows.h"

#include <cstdio>

namespace qorbel {

/// Rows set aside to be read later, in constant memory: beyond a few MiB they wait in a temporary file that has no
/// name. Every row is added before the first is read.
class SpooledRows final : public RowSource {
public:
    explicit SpooledRows(std::vector<KvxColumn> described);

    /// Adds a copy of a row.
    void add(std::span<const KvxValue> row);

    bool next(std::span<KvxValue> row) override;

private:
    void writeBatch();
    bool readBatch();

    std::string batch_; ///< Whole rows; each value is its length and its bytes.
    std::string_view unread_;
    std::size_t rowsLeft_ = 0;
    bool reading_ = false;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file_{nullptr, std::fclose};
};

} // namespace qorbel
