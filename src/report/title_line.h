// One line of a title while its clauses place texts on it. Every position and length is in display columns.
#pragma once

#include "kvx/storage.h"

#include <cstddef>
#include <string_view>

namespace qorbel {

enum class TitlePart { Left, Center, Right };

struct TitleStyle {
    bool bold = false;
    bool underline = false;
};

/// The texts of one part of the line, and the two rows that decorate them.
struct TitleSegment {
    Memory memory;
    Text text{memory};
    Text boldRow{memory};
    Text underlineRow{memory};
    std::size_t position = 0; ///< where the next text goes
    bool used = false;        ///< in an HTML table the part has a cell of its own
};

/// The centred and the right part are collected first, and take their place in the left one when they are closed.
struct TitleSegmentSet {
    Memory memory;
    std::size_t linesize;
    bool asTable; ///< the parts stay apart, as the cells of an HTML row
    TitleSegment left{memory};
    TitleSegment center{memory};
    TitleSegment right{memory};
    TitlePart open = TitlePart::Left;
    bool hasText = false;
};

/// Puts a text into the open part, cut to the room that is left. False when its position lies beyond that room.
bool ttlPlaceSegment(TitleSegmentSet& line, std::string_view text, TitleStyle style);

/// Closes the centred or right part, if one is open. The next text goes behind it.
void ttlCopySegments(TitleSegmentSet& line);

/// LEFT, CENTER and RIGHT: the texts that follow start that part afresh.
void ttlStartPart(TitleSegmentSet& line, TitlePart part);

/// COL: the next text starts in that column, counted from 1. In a table the column chooses a cell.
void ttlMoveToColumn(TitleSegmentSet& line, std::size_t column);

/// TAB: moves on within the open part, or back, but not past its start.
void ttlMoveBy(TitleSegmentSet& line, std::ptrdiff_t columns);

/// Empties the line, and keeps its storage for the next.
void ttlClearLine(TitleSegmentSet& line);

} // namespace qorbel
