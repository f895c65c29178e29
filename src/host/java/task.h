// One task of the front end's queue.
#pragma once

#include "host/java/handles.h"
#include "session/messages.h"

namespace qorbel {

enum class JniTaskCode : std::int32_t {
    NoFurtherTask = -1,
    Connect = 0,
    EndSession = 1,
    RunText = 2,
    ForgetHandle = 3,
    ReportSettings = 4,
    ApplySettings = 5,
    ChangePassword = 6,
    LoadScript = 7,
    Switch = 8,
};

/// The array that consumeTask returns: a code, a handle and the arguments. These may be passwords, so it wipes them.
class Task {
public:
    explicit Task(Vector<std::optional<Text>> elements) : elements_(std::move(elements)) {}
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task();

    JniTaskCode code() const;

    /// Nothing when the array ends before it.
    std::optional<SessionHandle> handle() const;

    /// Counted from 0. An absent argument is empty; any other is terminated.
    std::string_view argument(std::size_t index) const;
    bool hasArgument(std::size_t index) const;

private:
    Vector<std::optional<Text>> elements_;
};

/// Sends a numbered error straight to the front end, in one piece.
void jniReportError(SessionContext& session, MessageId message, std::string_view argument = {});

} // namespace qorbel
