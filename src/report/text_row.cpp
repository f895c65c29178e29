#include "report/text_row.h"

#include "report/break_processing.h"
#include "report/cell_text.h"
#include "report/cells.h"
#include "report/nested_cursor.h"
#include "report/page.h"

#include <algorithm>

namespace qorbel {
namespace {

/// Places the next piece of a cell. True when the cell needs another line.
bool fmtFitCellText(ReportLine& line, const ColumnLayout& column, Cell& cell) {
    const std::size_t room = std::min(column.width, line.columns - column.cellColumn);
    if (cell.isNumber && room == column.width) {
        const std::size_t columns = cell.text.size();
        fmtPlacePiece(line, column.cellColumn + column.width - columns, cell.text, columns);
        cell.text = {};
    } else if (room > 0) {
        const CellPiece piece = fmtBreakCellText(cell.text, room, column.wrap);
        fmtPlacePiece(line, column.cellColumn, piece.text, piece.columns);
    }
    if (room == 0 || column.wrap == WrapStyle::Truncated)
        cell.text = {};
    return !cell.text.empty();
}

/// What holds for all lines of one row.
struct RowStyle {
    bool showDuplicates;
    bool showMasks;
};

/// Places the next pieces of a group's cells on the row's line. True when some cell needs another.
bool layOutLine(const Settings& settings, ReportRow& row, LineGroup group, RowStyle style) {
    bool more = false;
    for (const ColumnLayout& column : group) {
        Cell& cell = row.cells[column.index];
        if (!column.printable || (cell.duplicate && !style.showDuplicates)) {
            cell.text = {};
            continue;
        }
        fmtPlaceSeparator(row.line, column.cellColumn, settings);
        const std::string_view mask = style.showMasks ? fmtSecuredPlaceholder(settings, column) : std::string_view();
        if (!mask.empty()) {
            fmtPlaceText(row.line, column.cellColumn, mask, column.width);
            cell.text = {};
        } else if (!cell.text.empty()) {
            more |= fmtFitCellText(row.line, column, cell);
        }
    }
    return more;
}

} // namespace

void rptFormatRow(SessionContext& session, QueryReport& report, ReportRow& row, RowKind kind) {
    const bool isData = kind == RowKind::Data;
    const RowStyle style{isData && rptShowsDuplicates(session, report), isData && session.settings.securedcol};
    std::size_t lines = 0;
    for (const LineGroup group : report.lineGroups) {
        for (bool more = true; more;) {
            fmtStartLine(row.line, report.lineWidth);
            more = layOutLine(session.settings, row, group, style);
            rptPrintLine(session, report, row.line);
            if (++lines == 1 && isData)
                brkAccumulatePageComputes(report);
        }
        if (isData && report.hasCursors)
            rptPrintNestedCursors(session, report, group);
    }
    if (lines > 1 && session.settings.recsep == Recsep::Wrapped)
        rptPrintFilledLine(session, report, session.settings.recsepchar);
    if (style.showDuplicates)
        report.duplicatesDue = false;
}

} // namespace qorbel
