// The one writer through which all output reaches the host and the spool file.
#pragma once

#include "kvx/format.h"
#include "session/context.h"

#include <cstdint>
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

/// Writes a text under the rules of MARKUP, TERMOUT, TRIMOUT, TRIMSPOOL, TAB and FLUSH.
bool outWrite(SessionContext& session, OutputStream stream, std::string_view text);

bool outWriteFormatted(SessionContext& session, OutputStream stream, std::string_view format,
                       FormatArguments arguments);

/// Writes a printf-style format with its arguments, as one piece.
template <class First, class... Rest>
bool outWrite(SessionContext& session, OutputStream stream, std::string_view format, const First& first,
              const Rest&... rest) {
    return outWriteFormatted(session, stream, format, {first, rest...});
}

} // namespace qorbel
