#pragma once

// Reads a straight block (kvx/straight_block.h) into the SQL statements that carry it out.

#include "kvx/sql_scanner.h"

#include <optional>

namespace qorbel {

struct BlockStep {
    enum class Action {
        Run,
        Assign,  ///< The one row of `sql` goes to the targets.
        Open,    ///< The rows of `sql` go to the target.
        PutLine, ///< The one value of `sql` is a line of server output.
    };

    Action action = Action::Run;
    std::string sql;
    std::vector<std::string_view> targets; ///< Placeholders, with their colons.
    std::size_t added = 0;                 ///< The bytes at the start of `sql` that the user did not type.
    std::size_t start = 0;                 ///< Where the rest of `sql` stands in the block.

    /// The expression that `sql` selects; empty when the user typed the whole statement.
    std::string_view expression() const {
        return added == 0 ? std::string_view() : std::string_view(sql).substr(added);
    }

    /// The offset in the block of an offset in `sql`.
    std::size_t typedOffset(std::size_t offset) const { return start + (offset > added ? offset - added : 0); }
};

struct ParsedBlock {
    std::vector<BlockStep> steps;
    std::optional<std::size_t> proceduralCode; ///< The offset of the first thing that a straight block cannot hold.
};

ParsedBlock parseBlock(std::string_view text, SqlDialect dialect);

} // namespace qorbel
