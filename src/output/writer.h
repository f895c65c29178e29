// The one writer through which all output reaches the host and the spool file.
#pragma once

#include "kvx/file.h"
#include "kvx/format.h"
#include "session/context.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string_view>

namespace qorbel {

/// Tells the host what a piece of output is.
enum class OutputStream : std::uint32_t {
    Normal = 1,
    Messages = 2, ///< errors and LIST
    Help = 3,
    Banner = 4,
    Prompt = 5,
    ConnectTrace = 6,
    PageBreak = 7,
};

struct OutputState {
    Memory memory;

    File spoolFile{};
    Text spoolFileName{memory};
    std::optional<int> spoolError{}; ///< the errno, or 0, of the first write that did not reach the spool file
    bool spoolOnly = false;          ///< the head or the end of a spooled HTML document is being written

    bool atLineStart = true;            ///< the last piece for the terminal ended its line
    bool interactive = false;           ///< the stand-alone program writes to a real terminal
    std::optional<int> terminalError{}; ///< as spoolError, for the stand-alone program's standard output
};

/// Writes a text under the rules of MARKUP, TERMOUT, TRIMOUT, TRIMSPOOL, TAB and FLUSH. A text is trimmed only when
/// it ends in a newline, so a whole line in one piece is both the cheapest and the tidiest. False when a write failed.
bool outWrite(SessionContext& session, OutputStream stream, std::string_view text);

bool outWriteFormatted(SessionContext& session, OutputStream stream, std::string_view format,
                       FormatArguments arguments);

/// Writes a printf-style format with its arguments, as one piece.
template <class First, class... Rest>
bool outWrite(SessionContext& session, OutputStream stream, std::string_view format, const First& first,
              const Rest&... rest) {
    return outWriteFormatted(session, stream, format, {first, rest...});
}

/// Writes the line break tag, when MARKUP HTML is on.
void outLineBreak(SessionContext& session);

/// As outWrite, followed by the line break tag when MARKUP HTML is on.
template <class... Arguments>
void outPrintf(SessionContext& session, OutputStream stream, std::string_view format, const Arguments&... arguments) {
    outWrite(session, stream, format, arguments...);
    outLineBreak(session);
}

/// Writes the text and a newline, as one piece, on the normal stream.
void outPrintLine(SessionContext& session, std::string_view text);

/// Whether the blanks at the end of a line would reach anyone. If not, a line need not be padded.
bool outKeepsTrailingBlanks(const SessionContext& session);

/// One call of the host's output callback, with no mapping, trimming or routing. `handle` is stdout for the terminal.
/// False when it failed, which has then been passed to the operating-system error hook.
bool outWriteHandle(SessionContext& session, std::FILE* handle, OutputStream stream, std::string_view text);

inline bool outIsSpooling(const SessionContext& session) {
    return static_cast<bool>(session.output->spoolFile);
}

/// Copies a line that the user typed, and a newline, to the spool file alone, mapped under ENTMAP. Does nothing while
/// SPOOL is off.
void outCopyToSpool(SessionContext& session, std::string_view line);

/// Sends on what waits for the stand-alone program's standard output, whatever FLUSH says. Does nothing when embedded.
void outFlush(SessionContext& session);

/// Sends on what waits for the spool file, if there is one.
void outFlushSpool(SessionContext& session);

} // namespace qorbel
