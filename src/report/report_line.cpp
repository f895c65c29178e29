#include "report/report_line.h"

#include "kvx/text.h"

#include <algorithm>

namespace qorbel {
namespace {

bool isUnsafe(char byte) {
    return byte == '\0' || byte == '\r';
}

} // namespace

void fmtStartLine(ReportLine& line, std::size_t columns, char fill) {
    line.text.assign(columns + 1, fill);
    line.text.back() = '\n';
    line.columns = columns;
}

void fmtPlacePiece(ReportLine& line, std::size_t column, std::string_view piece, std::size_t columns) {
    const std::size_t at = column + (line.text.size() - 1 - line.columns);
    if (piece.size() > columns)
        line.text.insert(at, piece.size() - columns, ' ');
    char* const to = line.text.data() + at;
    std::copy(piece.begin(), piece.end(), to);
    if (piece.find('\0') != std::string_view::npos || piece.find('\r') != std::string_view::npos)
        std::replace_if(to, to + piece.size(), isUnsafe, ' ');
}

void fmtPlaceText(ReportLine& line, std::size_t column, std::string_view text, std::size_t columns) {
    if (column >= line.columns)
        return;
    const TextExtent extent = kvxNlsFit(text, std::min(columns, line.columns - column));
    fmtPlacePiece(line, column, text.substr(0, extent.bytes), extent.columns);
}

} // namespace qorbel
