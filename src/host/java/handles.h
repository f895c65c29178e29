// The sessions of the Java front end, which knows each by a positive number. Everything here is safe on any thread and
// inside a callback, and takes a number that leads to no session in its stride.
#pragma once

#include "host/java/binding.h"

#include <cstdint>

namespace qorbel {

using SessionHandle = std::int32_t;

inline constexpr SessionHandle kNoSession = 0;

struct SessionSlot;

/// Makes a session in one of the web modes. kNoSession when that fails.
SessionHandle jniOpenSession(std::uint32_t mode);

/// Logs off and ends a session. One that is at work is cancelled, and ends with its task.
void jniEndSession(SessionHandle handle);

/// "user@identifier" as the session's last task left it; empty when it was not connected.
Text jniConnectedAs(SessionHandle handle);

/// The sole use of a session for the length of one task. It waits for another thread's task to end; it is empty for an
/// unknown handle, and for a session whose task this very thread is inside.
class SessionLease {
public:
    /// The session talks to the front end through `binding`.
    SessionLease(SessionHandle handle, JavaBinding& binding);
    SessionLease(const SessionLease&) = delete;
    SessionLease& operator=(const SessionLease&) = delete;
    ~SessionLease();

    explicit operator bool() const { return slot_ != nullptr; }
    SessionContext& session() const;

    /// Brings what jniConnectedAs answers up to date.
    void publishConnection() const;

    /// Has the session logged off and ended when the lease ends.
    void endSession() const;

private:
    SessionSlot* slot_ = nullptr;
};

} // namespace qorbel
