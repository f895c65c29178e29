// Reading through the host's input callback.
#pragma once

#include "session/context.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace qorbel {

/// The longest answer to ACCEPT or to the question for a variable, in bytes.
inline constexpr std::size_t kMaxAnswerLength = 241;

enum class ReadMode : std::uint32_t { Line = 1, Hidden = 2, PagePause = 3, Pause = 4 };

enum class ReadStatus : std::uint32_t {
    Ok = 0,
    EndOfInput = 1,
    Truncated = 2,
    OsError = 3,
    ModeNotSupported = 4,
    PromptFailed = 5,
};

struct HostReply {
    ReadStatus status;
    std::string_view text; ///< lies in the caller's buffer

    bool ok() const { return status == ReadStatus::Ok; }
};

/// One call of the input callback on the session's base input. The text is as the host gave it, line end included, and
/// is NUL-terminated, so it is at least one byte shorter than `buffer`. A pause may pass an empty buffer.
/// Notes the end of the input in the session, and reports an operating-system error and an unsupported mode.
HostReply rdrReadFromHost(SessionContext& session, std::span<char> buffer, std::string_view prompt, ReadMode mode);

/// Reads the answer to a question: like rdrReadFromHost, but the text has no line end, and what did not fit is thrown
/// away instead of being left for the next read.
HostReply rdrReadAnswer(SessionContext& session, std::span<char> buffer, std::string_view prompt, ReadMode mode);

/// The line without the "\n" or "\r\n" at its end.
constexpr std::string_view withoutLineEnd(std::string_view line) {
    if (line.ends_with('\n'))
        line.remove_suffix(line.ends_with("\r\n") ? 2 : 1);
    return line;
}

} // namespace qorbel
