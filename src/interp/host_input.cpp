/*
 * Reads text through the host's input callback and turns the outcome into a status and a view of
 * the caller's buffer. One function makes the call and records failures in the session; the answer
 * reader builds on it, dropping the line end and what did not fit. The returned text is valid only
 * as long as the caller's buffer.
 */
#include "interp/host_input.h"

#include "output/writer.h"
#include "qorbel/qorbel.h"
#include "session/messages.h"

#include <algorithm>
#include <array>
#include <cerrno>

namespace qorbel {
namespace {

constexpr std::uint32_t kUnsupportedReadMode = 2375;

// Truncated and PromptFailed are not noted here, so callers must look at the status for them.
void noteFailure(SessionContext& session, ReadStatus status, ReadMode mode, int osError) {
    if (status == ReadStatus::EndOfInput)
        session.status.endOfInput = true;
    else if (status == ReadStatus::OsError)
        msgReportOsError(session, osError);
    else if (status == ReadStatus::ModeNotSupported)
        msgInternalError(session, kUnsupportedReadMode, Severity::Continues, {static_cast<std::int64_t>(mode)});
}

void discardRestOfLine(SessionContext& session) {
    std::array<char, 256> rest;
    while (rdrReadFromHost(session, rest, {}, ReadMode::Line).status == ReadStatus::Truncated) {
        if (sesInterrupted(session))
            break;
    }
    // The rest of an answer may be as private as its start.
    memWipe(rest.data(), rest.size());
}

} // namespace

HostReply rdrReadFromHost(SessionContext& session, std::span<char> buffer, std::string_view prompt, ReadMode mode) {
    // Whatever FLUSH says, a program at the other end of a pipe may wait for our answer before it writes again.
    outFlush(session);

    // A view need not end in a NUL, so the callback gets a copy, which must live until the call
    // returns.
    const Text terminatedPrompt(prompt, session.memory);
    ReadRequest request{.buffer = buffer.data(),
                        .size = static_cast<std::uint32_t>(buffer.size()),
                        .prompt = prompt.empty() ? nullptr : terminatedPrompt.c_str(),
                        .promptLength = static_cast<std::uint32_t>(prompt.size()),
                        .mode = static_cast<std::uint32_t>(mode),
                        .handle = stdin};
    // A callback that writes nothing then leaves an empty string. The test is needed because an
    // empty span has no front.
    if (!buffer.empty())
        buffer.front() = '\0';

    ReadStatus status = ReadStatus::Ok;
    if (session.apiInstance->readInput(session.apiInstance, &request) != QORBEL_SUCCESS) {
        // A failed call that left its status at OK is taken as a prompt failure. A cut line comes
        // this way too, so its text is still returned below.
        status = request.status == QORBEL_READ_OK ? ReadStatus::PromptFailed : static_cast<ReadStatus>(request.status);
        noteFailure(session, status, mode, errno);
    }
    if (buffer.empty())
        return {status, {}};
    // Caps the host's length and leaves room for the NUL: 241 bytes hold at most 240 of text. An
    // empty buffer has returned above, as its size less 1 would wrap round.
    const std::size_t length = std::min<std::size_t>(request.length, buffer.size() - 1);
    buffer[length] = '\0';
    return {status, {buffer.data(), length}};
}

HostReply rdrReadAnswer(SessionContext& session, std::span<char> buffer, std::string_view prompt, ReadMode mode) {
    // The reply points into `buffer`. Discarding the rest reads into an array of its own, so the
    // answer survives it.
    const HostReply reply = rdrReadFromHost(session, buffer, prompt, mode);
    // A web page gives each answer by itself, and a hidden read drops the rest unasked.
    if (reply.status == ReadStatus::Truncated && mode != ReadMode::Hidden && !session.host.webMode)
        discardRestOfLine(session);
    return {reply.status, withoutLineEnd(reply.text)};
}

} // namespace qorbel
