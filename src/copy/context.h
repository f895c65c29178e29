// What a session keeps for COPY.
#pragma once

#include "kvx/connection.h"
#include "kvx/storage.h"

namespace qorbel {

/// The connections have a session only during a run. They live here so that a cancel can reach them at any time.
struct CopyContext {
    Memory memory;
    KvxConnection h1{};     ///< a FROM logon
    KvxConnection h2{};     ///< a TO logon
    KvxConnection remote{}; ///< $HOST1 and $HOST2, which nothing opens
};

/// Stops what a running copy is waiting for. As safe as KVXBreak.
inline void cpyBreak(CopyContext& context) noexcept {
    KVXBreak(context.h1);
    KVXBreak(context.h2);
}

} // namespace qorbel
