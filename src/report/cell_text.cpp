#include "report/cell_text.h"

#include "kvx/text.h"
#include "report/report_line.h"

#include <algorithm>

namespace qorbel {
namespace {

constexpr std::string_view kTooWidePlaceholder = "?";
constexpr std::string_view kBlanks = " \t";

/// The bytes of the line end that the text starts with, if any.
std::size_t lineEndLength(std::string_view text) {
    return text.starts_with('\n') ? 1 : text.starts_with("\r\n") ? 2 : 0;
}

/// Where the first line end of the text begins, if that is within its first `limit` bytes.
std::size_t findLineEnd(std::string_view text, std::size_t limit) {
    for (std::size_t at = 0; at < limit; ++at) {
        if (text[at] <= '\r' && lineEndLength(text.substr(at)) > 0)
            return at;
    }
    return std::string_view::npos;
}

/// Takes `bytes` off the text as a piece, and the line end after them, if there is one.
CellPiece takeLine(std::string_view& text, std::size_t bytes) {
    const std::string_view piece = text.substr(0, bytes);
    text.remove_prefix(bytes + lineEndLength(text.substr(bytes)));
    return {piece, kvxNlsWidth(piece)};
}

/// How many of the first `fitting` bytes can go on the line without splitting a word.
std::size_t fmtFindWordBreak(std::string_view text, std::size_t fitting) {
    if (isSpace(text[fitting - 1]) || isSpace(text[fitting]))
        return fitting;
    return std::min(text.find_last_of(kBlanks, fitting), fitting);
}

CellPiece takeExtent(std::string_view& text, TextExtent extent) {
    if (extent.bytes == 0) {
        text.remove_prefix(kvxNlsFirstChar(text).bytes);
        return {kTooWidePlaceholder, kTooWidePlaceholder.size()};
    }
    const CellPiece piece{text.substr(0, extent.bytes), extent.columns};
    text.remove_prefix(extent.bytes);
    return piece;
}

} // namespace

CellPiece fmtFitToWidth(std::string_view& text, std::size_t width) {
    TextExtent extent = kvxNlsFit(text, width);
    if (extent.bytes == 0) {
        const Character first = kvxNlsFirstChar(text);
        extent = {first.bytes, first.columns};
    }
    return takeExtent(text, extent);
}

CellPiece fmtBreakCellText(std::string_view& text, std::size_t width, WrapStyle wrap) {
    const bool byWords = wrap == WrapStyle::WordWrapped;
    if (byWords)
        text.remove_prefix(std::min(text.find_first_not_of(kBlanks), text.size()));
    if (text.empty())
        return {};

    const TextExtent extent = kvxNlsFit(text, width);
    if (const std::size_t lineEnd = findLineEnd(text, extent.bytes); lineEnd != std::string_view::npos)
        return takeLine(text, lineEnd);
    if (byWords && extent.bytes > 0 && extent.bytes < text.size())
        return takeLine(text, fmtFindWordBreak(text, extent.bytes));
    return takeExtent(text, extent);
}

bool fmtPlaceFittingText(ReportLine& line, std::size_t column, std::string_view text, std::size_t room,
                         WrapStyle wrap) {
    // Word wrapping takes off the blanks that a text starts with.
    if (text.empty() || text.size() > room || (wrap == WrapStyle::WordWrapped && text.front() == ' ') ||
        !isPrintableAscii(text))
        return false;
    fmtPlaceOwnPiece(line, column, text);
    return true;
}

} // namespace qorbel
