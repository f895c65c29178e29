// The one door to the client layer.
#pragma once

#include "kvx/connection.h"
#include "session/context.h"

#include <utility>

namespace qorbel {

struct ClientHandleSet {
    Memory memory;
    KvxError errorHandle{}; ///< why the latest call failed
    KvxConnection connection{};
};

inline KvxConnection& dbConnection(SessionContext& session) {
    return session.clientHandles->connection;
}

/// Calls a KVX routine with the session's error handle, and prints nothing:
/// `dbCall(session, KVXTransCommit, dbConnection(session))`.
template <class Routine, class... Arguments>
[[nodiscard]] KvxStatus dbCall(SessionContext& session, Routine routine, Arguments&&... arguments) {
    return routine(session.clientHandles->errorHandle, std::forward<Arguments>(arguments)...);
}

} // namespace qorbel
