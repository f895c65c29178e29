// Texts longer than a line: server output and plans.
#pragma once

#include "session/context.h"

#include <string_view>

namespace qorbel {

/// Prints a text in lines of LINESIZE columns, padded with blanks. NUL bytes print as blanks. An empty text prints
/// one blank line, except when word-wrapped, where it prints nothing.
void outWrapLongText(SessionContext& session, std::string_view text, WrapStyle style);

/// Prints as much of the text as fits `width` columns as one padded line. Returns the number of bytes printed.
std::size_t outPrintTextSegment(SessionContext& session, std::string_view text, std::size_t width);

} // namespace qorbel
