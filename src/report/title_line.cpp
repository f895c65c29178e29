#include "report/title_line.h"

#include "session/text.h"

#include <algorithm>

namespace qorbel {
namespace {

/// Texts may run past LINESIZE, which cuts them only when the line is printed; but not without bound.
constexpr std::size_t kLeastRoom = 240;

/// In percent of LINESIZE: beyond these columns COL chooses the centred and the right cell of a table.
constexpr std::size_t kCenterCellFrom = 35;
constexpr std::size_t kRightCellFrom = 75;

std::size_t roomOf(const TitleSegmentSet& line) {
    return std::max(line.linesize * kMaxCharBytes, kLeastRoom);
}

TitleSegment& openSegment(TitleSegmentSet& line) {
    return line.open == TitlePart::Left ? line.left : line.open == TitlePart::Center ? line.center : line.right;
}

/// Blanks the columns from `start` up to `end`, making the row that long if need be, and returns where they begin.
/// A double-width character that lies across either edge becomes blanks too.
std::size_t blankColumns(Text& row, std::size_t start, std::size_t end) {
    const TextExtent before = kvxNlsFit(row, start);
    TextExtent covered = kvxNlsFit(row, end);
    if (covered.columns < end && covered.bytes < row.size())
        covered = kvxNlsFit(row, end + 1);
    row.replace(before.bytes, covered.bytes - before.bytes, std::max(covered.columns, end) - before.columns, ' ');
    return before.bytes + start - before.columns;
}

/// Writes a text over `columns` columns of a row, padded with blanks.
void overwrite(Text& row, std::size_t start, std::size_t columns, std::string_view text) {
    const TextExtent shown = kvxNlsFit(text, columns);
    row.replace(blankColumns(row, start, start + columns), shown.columns, text.substr(0, shown.bytes));
}

void clearTexts(TitleSegment& segment) {
    segment.text.clear();
    segment.boldRow.clear();
    segment.underlineRow.clear();
    segment.position = 0;
}

TitlePart cellForColumn(std::size_t column, std::size_t linesize) {
    const std::size_t percent = column * 100 / linesize;
    if (percent > kRightCellFrom)
        return TitlePart::Right;
    return percent > kCenterCellFrom && percent < kRightCellFrom ? TitlePart::Center : TitlePart::Left;
}

} // namespace

bool ttlPlaceSegment(TitleSegmentSet& line, std::string_view text, TitleStyle style) {
    TitleSegment& segment = openSegment(line);
    line.hasText = true;
    if (segment.position > roomOf(line))
        return false;

    const std::size_t start = segment.position;
    const std::size_t columns = kvxNlsFit(text, roomOf(line) - start).columns;
    overwrite(segment.text, start, columns, text);
    if (style.bold)
        overwrite(segment.boldRow, start, columns, text);
    if (style.underline)
        segment.underlineRow.replace(blankColumns(segment.underlineRow, start, start + columns), columns, columns, '_');
    segment.position += columns;
    segment.used = true;

    // A cell ends with the text that was placed last.
    if (line.asTable)
        segment.text.resize(kvxNlsFit(segment.text, segment.position).bytes);
    return true;
}

void ttlCopySegments(TitleSegmentSet& line) {
    if (line.open == TitlePart::Left)
        return;
    const TitleSegment& segment = openSegment(line);
    const std::size_t spare = line.linesize - std::min(segment.position, line.linesize);
    const std::size_t start = line.open == TitlePart::Center ? (spare + 1) / 2 : spare;
    if (!line.asTable) {
        const std::size_t columns = std::min(segment.position, roomOf(line));
        overwrite(line.left.text, start, columns, segment.text);
        overwrite(line.left.boldRow, start, columns, segment.boldRow);
        overwrite(line.left.underlineRow, start, columns, segment.underlineRow);
    }
    line.left.position = start + segment.position;
    line.open = TitlePart::Left;
}

void ttlStartPart(TitleSegmentSet& line, TitlePart part) {
    ttlCopySegments(line);
    line.open = part;
    TitleSegment& segment = openSegment(line);
    segment.used = true;
    if (part == TitlePart::Left)
        segment.position = 0;
    else
        clearTexts(segment);
}

void ttlMoveToColumn(TitleSegmentSet& line, std::size_t column) {
    ttlCopySegments(line);
    line.left.position = column - 1;
    if (line.asTable)
        line.open = cellForColumn(column, line.linesize);
    openSegment(line).used = true;
}

void ttlMoveBy(TitleSegmentSet& line, std::ptrdiff_t columns) {
    TitleSegment& segment = openSegment(line);
    const std::ptrdiff_t position = static_cast<std::ptrdiff_t>(segment.position) + columns;
    segment.position = static_cast<std::size_t>(std::max<std::ptrdiff_t>(position, 0));
    segment.used = true;
}

void ttlClearLine(TitleSegmentSet& line) {
    for (TitleSegment* segment : {&line.left, &line.center, &line.right}) {
        clearTexts(*segment);
        segment->used = false;
    }
    line.open = TitlePart::Left;
    line.hasText = false;
}

} // namespace qorbel
