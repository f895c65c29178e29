// Where the text of a cell breaks into lines.
#pragma once

#include "session/settings.h"

#include <cstddef>
#include <string_view>

namespace qorbel {

struct ReportLine;

/// The part of a value that goes on one line.
struct CellPiece {
    std::string_view text;
    std::size_t columns = 0;
};

/// Takes the whole characters that fit `width` off a text that is not empty, for a cell of an HTML table. A character
/// too wide for the cell even on its own is taken all the same: the browser lays the cell out, and makes room for it.
CellPiece fmtFitToWidth(std::string_view& text, std::size_t width);

/// The piece of a text line: the whole characters that fit `width`, up to a line feed, which is taken with it. A
/// character too wide for the cell even on its own is taken as a placeholder, so that the text always gets shorter.
/// Under WORD_WRAPPED the piece has no leading blanks and ends between words, unless one word fills it.
CellPiece fmtBreakCellText(std::string_view& text, std::size_t width, WrapStyle wrap);

/// Places the whole text of a cell at `column`, as fmtBreakCellText and fmtPlacePiece would, when it is printable ASCII
/// that fits `room` as it stands, as most values are. False, with nothing placed, for any other text.
bool fmtPlaceFittingText(ReportLine& line, std::size_t column, std::string_view text, std::size_t room, WrapStyle wrap);

} // namespace qorbel
