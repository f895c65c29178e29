#include "report/report_line.h"

#include "kvx/text.h"

#include <algorithm>

namespace qorbel {
namespace {

bool isUnsafe(char byte) {
    return byte == '\0' || byte == '\r';
}

/// Where a column of the line starts among its bytes, behind the extra bytes of the pieces before it.
std::size_t byteOf(const ReportLine& line, std::size_t column) {
    return column + (line.text.size() - 1 - line.columns);
}

/// Whether the line holds the text at `column` already, as it does a blank COLSEP between cells.
bool holdsAlready(const ReportLine& line, std::size_t column, std::string_view text, std::size_t room) {
    return text.size() <= room && isPrintableAscii(text) &&
           std::string_view(line.text).substr(byteOf(line, column), text.size()) == text;
}

} // namespace

void fmtStartLine(ReportLine& line, std::size_t columns, char fill) {
    line.text.assign(columns + 1, fill);
    line.text.back() = '\n';
    line.columns = columns;
}

void fmtPlacePiece(ReportLine& line, std::size_t column, std::string_view piece, std::size_t columns) {
    const std::size_t at = byteOf(line, column);
    if (piece.size() > columns)
        line.text.insert(at, piece.size() - columns, ' ');
    char* const to = line.text.data() + at;
    std::copy(piece.begin(), piece.end(), to);
    if (piece.find('\0') != std::string_view::npos || piece.find('\r') != std::string_view::npos)
        std::replace_if(to, to + piece.size(), isUnsafe, ' ');
}

void fmtPlaceOwnPiece(ReportLine& line, std::size_t column, std::string_view piece) {
    piece.copy(line.text.data() + byteOf(line, column), piece.size());
}

void fmtPlaceText(ReportLine& line, std::size_t column, std::string_view text, std::size_t columns) {
    if (column >= line.columns || holdsAlready(line, column, text, std::min(columns, line.columns - column)))
        return;
    const TextExtent extent = kvxNlsFit(text, std::min(columns, line.columns - column));
    fmtPlacePiece(line, column, text.substr(0, extent.bytes), extent.columns);
}

} // namespace qorbel
