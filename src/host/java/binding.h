// The output and input of a session that works for the Java front end.
#pragma once

#include "host/java/front_end.h"
#include "qorbel/qorbel.h"
#include "session/context.h"

namespace qorbel {

enum class PasswordState { Idle, LoggingOn, Expired };

/// What a session's `hostBinding` points to while a task runs. Ordinary output is held in it and sent in large pieces,
/// since a call into Java costs far more than a line does.
struct JavaBinding {
    const FrontEnd& frontEnd;
    PasswordState passwordState = PasswordState::Idle;
    Text heldText{heapMemory()};
    AddOutputKind heldStream = AddOutputKind::Normal;
};

/// Null between tasks.
inline JavaBinding* jniBindingOf(const SessionContext& session) {
    return static_cast<JavaBinding*>(session.host.hostBinding);
}

/// Sends a text at once, if the session is bound. False when the front end answered with a cancel, which has been made.
bool jniSendOutput(SessionContext& session, std::string_view text, AddOutputKind kind);

/// Sends what is held and the end marker, unless the task was cancelled.
void jniEndTask(SessionContext& session);

std::uint32_t jniOutputCallback(ApiInstance* instance, WriteRequest* request);
std::uint32_t jniInputCallback(ApiInstance* instance, ReadRequest* request);

} // namespace qorbel
