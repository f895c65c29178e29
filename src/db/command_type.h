// The numbering of statements on which FEEDBACK and the steps after an execute decide.
#pragma once

#include "kvx/types.h"

#include <cstdint>

namespace qorbel {

/// Only the types that the code treats apart have names; every other number is a command type too.
enum class CommandType : std::uint16_t {
    Unknown = 0,
    Insert = 2,
    Query = 3,
    Update = 6,
    Delete = 7,
    CreateDatabase = 34,
    AlterDatabase = 35,
    AlterSession = 42,
    Commit = 44,
    Rollback = 45,
    Block = 47,
    Call = 170,
    Merge = 189,
    DropConnectedDatabase = 203,
};

CommandType dbMapFunctionCode(KvxFunction function);

constexpr bool dbChangesRows(CommandType type) {
    return type == CommandType::Insert || type == CommandType::Update || type == CommandType::Delete ||
           type == CommandType::Merge;
}

} // namespace qorbel
