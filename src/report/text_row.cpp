#include "report/text_row.h"

#include "kvx/scope.h"
#include "report/break_processing.h"
#include "report/cell_text.h"
#include "report/cells.h"
#include "report/nested_cursor.h"
#include "report/page.h"

#include <algorithm>
#include <utility>

namespace qorbel {
namespace {

/// Places the next piece of a cell. True when the cell needs another line.
bool fmtFitCellText(ReportLine& line, const ColumnLayout& column, Cell& cell) {
    const std::size_t room = std::min(column.width, line.columns - column.cellColumn);
    if (cell.isNumber && room == column.width) {
        const std::size_t columns = cell.text.size();
        fmtPlaceOwnPiece(line, column.cellColumn + column.width - columns, cell.text);
        cell.text = {};
    } else if (fmtPlaceFittingText(line, column.cellColumn, cell.text, room, column.wrap)) {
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

/// The lines that fmtFitCellText takes to place all of a cell's text.
std::int32_t countCellLines(const ColumnLayout& column, const Cell& cell, std::size_t lineColumns) {
    if (cell.text.empty())
        return 0;
    const std::size_t room = std::min(column.width, lineColumns - column.cellColumn);
    if (room == 0 || column.wrap == WrapStyle::Truncated || (cell.isNumber && room == column.width))
        return 1;
    std::int32_t lines = 0;
    for (std::string_view rest = cell.text; !rest.empty(); ++lines)
        fmtBreakCellText(rest, room, column.wrap);
    return lines;
}

/// The lines that the row's line groups take, each as many as its longest cell and at least one.
std::int32_t countRowLines(const Settings& settings, const QueryReport& report, const ReportRow& row, RowStyle style) {
    std::int32_t lines = 0;
    for (const LineGroup group : report.lineGroups) {
        std::int32_t groupLines = 1;
        for (const ColumnLayout& column : group) {
            const Cell& cell = row.cells[column.index];
            if (!column.printable || (cell.duplicate && !style.showDuplicates))
                continue;
            const bool masked = style.showMasks && !fmtSecuredPlaceholder(settings, column).empty();
            groupLines = std::max(groupLines, masked ? 1 : countCellLines(column, cell, report.lineWidth));
        }
        lines += groupLines;
    }
    return lines;
}

RowStyle styleOf(const SessionContext& session, const QueryReport& report, RowKind kind) {
    const bool isData = kind == RowKind::Data;
    return {isData && rptShowsDuplicates(session, report), isData && session.settings.securedcol};
}

/// Under page totals a row is not split between pages, since a page's totals must not stand inside a row. The
/// totals of the page itself have their room kept already.
void givePage(SessionContext& session, QueryReport& report, const ReportRow& row, RowKind kind) {
    if (session.page->pageChangeGuard)
        return;
    const std::int32_t lines = rptCountRowLines(session, report, row, kind);
    if (kind == RowKind::Data)
        brkGivePageToRow(session, report, 0, lines);
    else if (!report.holdPage)
        rptKeepLines(session, report, lines);
}

/// Under page totals a data row's own RECSEP line was given the row's page with it, and stays there even where the row
/// runs over it. A cursor's report may have turned the page since.
void printSeparator(SessionContext& session, QueryReport& report, RowKind kind) {
    if (kind == RowKind::Data && report.keepsRowsWhole && !report.hasCursors) {
        const ScopedValue hold(report.holdPage, true);
        rptPrintFilledLine(session, report, session.settings.recsepchar);
    } else {
        rptPrintRecordSeparator(session, report);
    }
}

} // namespace

bool rptHasRecordSeparator(const Settings& settings, RowKind kind, bool wraps) {
    return (wraps && settings.recsep == Recsep::Wrapped) || (kind == RowKind::Data && settings.recsep == Recsep::Each);
}

std::int32_t rptCountRowLines(const SessionContext& session, const QueryReport& report, const ReportRow& row,
                              RowKind kind) {
    return countRowLines(session.settings, report, row, styleOf(session, report, kind));
}

void rptFormatRow(SessionContext& session, QueryReport& report, ReportRow& row, RowKind kind) {
    const bool isData = kind == RowKind::Data;
    const bool keepsWhole = report.hasPageTotals || (isData && report.keepsRowsWhole);
    if (keepsWhole && !(isData && std::exchange(report.rowHasPage, false)))
        givePage(session, report, row, kind);
    // The page is certain now, and so is whether it shows the repeated values.
    const RowStyle style = styleOf(session, report, kind);
    std::size_t lines = 0;
    for (const LineGroup group : report.lineGroups) {
        const ScopedValue hold(report.holdPage, report.holdPage || keepsWhole);
        for (bool more = true; more;) {
            fmtStartLine(row.line, report.lineWidth);
            more = layOutLine(session.settings, row, group, style);
            rptPrintLine(session, report, row.line);
            if (++lines == 1 && isData && !report.hasPageTotals)
                brkAccumulatePageComputes(report);
        }
        if (isData && report.hasCursors) {
            const ScopedValue release(report.holdPage, false);
            rptPrintNestedCursors(session, report, group);
        }
    }
    // A RECSEP WRAPPED line ends the row, while a RECSEP EACH line follows it: a page that the latter begins shows the
    // repeated values again on its first row.
    const bool separated = rptHasRecordSeparator(session.settings, kind, lines > 1);
    const bool follows = separated && session.settings.recsep == Recsep::Each;
    if (separated && !follows)
        printSeparator(session, report, kind);
    if (style.showDuplicates)
        report.duplicatesDue = false;
    if (follows)
        printSeparator(session, report, kind);
}

} // namespace qorbel
