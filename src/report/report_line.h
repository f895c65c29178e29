// A line of a plain text report while its cells are being placed.
#pragma once

#include "session/settings.h"

#include <cstddef>
#include <string_view>

namespace qorbel {

/// Always exactly as many display columns as it was started with, and a newline. Reused from line to line.
/// Texts are placed from left to right, since each one shifts the bytes of the columns after it.
struct ReportLine {
    Memory memory;
    Text text{memory};
    std::size_t columns = 0;
};

/// Makes the line `columns` copies of `fill`.
void fmtStartLine(ReportLine& line, std::size_t columns, char fill = ' ');

/// Puts a piece that is `columns` wide, and ends within the line, at `column`. A NUL or a carriage return in it would
/// upset the columns, and becomes a blank.
void fmtPlacePiece(ReportLine& line, std::size_t column, std::string_view piece, std::size_t columns);

/// Puts a piece of the report's own making, which holds no NUL, carriage return or wide character, at `column`.
void fmtPlaceOwnPiece(ReportLine& line, std::size_t column, std::string_view piece);

/// Puts as much of a text at `column` as fits both `columns` and the line.
void fmtPlaceText(ReportLine& line, std::size_t column, std::string_view text, std::size_t columns);

/// Puts COLSEP in front of the cell that starts at `cellColumn`, unless that is the first of its line.
inline void fmtPlaceSeparator(ReportLine& line, std::size_t cellColumn, const Settings& settings) {
    if (!settings.colsep.empty() && cellColumn > settings.space)
        fmtPlaceText(line, cellColumn - settings.space, settings.colsep, settings.space);
}

} // namespace qorbel
