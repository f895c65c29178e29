#include "report/text_row.h"

#include "kvx/scope.h"
#include "report/break_processing.h"
#include "report/cell_text.h"
#include "report/cells.h"
#include "report/nested_cursor.h"
#include "report/page.h"

#include <algorithm>
#include <span>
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

/// The lines that these line groups of the row take, each as many as its longest cell and at least one.
std::int32_t countGroupLines(const Settings& settings, const QueryReport& report, const ReportRow& row,
                             std::span<const LineGroup> groups, RowStyle style) {
    std::int32_t lines = 0;
    for (const LineGroup group : groups) {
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

/// Under page totals the reports of a row's cursors take up the room that the row was given, and may turn the page, so
/// that what is left of the row, `restLines` of `rowLines` in all, is given a page anew with its RECSEP line. False
/// when nothing of the row is left, as a separator that follows the reports directly makes its own way.
bool givePageToRest(SessionContext& session, QueryReport& report, std::int32_t restLines, std::int32_t rowLines) {
    if (restLines == 0)
        return false;
    const bool separated = rptHasRecordSeparator(session.settings, RowKind::Data, rowLines > 1);
    rptKeepLines(session, report, restLines + (separated ? 1 : 0));
    return true;
}

/// Under page totals a data row's own RECSEP line, where it `hasPage`, was given a page with the row, or with what is
/// left of the row after its cursors' reports, and stays on it even where the row runs over it. Otherwise it follows a
/// cursor's report directly, and begins a page where it does not fit, but is never left out.
void printSeparator(SessionContext& session, QueryReport& report, RowKind kind, bool hasPage) {
    if (kind == RowKind::Data && report.keepsRowsWhole) {
        const ScopedValue hold(report.holdPage, hasPage);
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
    return countGroupLines(session.settings, report, row, report.lineGroups, styleOf(session, report, kind));
}

void rptFormatRow(SessionContext& session, QueryReport& report, ReportRow& row, RowKind kind) {
    const bool isData = kind == RowKind::Data;
    const bool keepsWhole = report.hasPageTotals || (isData && report.keepsRowsWhole);
    if (keepsWhole && !(isData && std::exchange(report.rowHasPage, false)))
        givePage(session, report, row, kind);
    // The page is certain now, and so is whether it shows the repeated values.
    const RowStyle style = styleOf(session, report, kind);
    const std::span<const LineGroup> groups = report.lineGroups;
    std::int32_t lines = 0;
    std::uint32_t firstPage = 0; // the page of the row's first line
    bool separatorHasPage = true;
    for (std::size_t index = 0; index < groups.size(); ++index) {
        const ScopedValue hold(report.holdPage, report.holdPage || keepsWhole);
        for (bool more = true; more;) {
            fmtStartLine(row.line, report.lineWidth);
            more = layOutLine(session.settings, row, groups[index], style);
            rptPrintLine(session, report, row.line);
            if (++lines == 1) {
                firstPage = session.page->pno;
                if (isData && !report.hasPageTotals)
                    brkAccumulatePageComputes(report);
            }
        }
        if (!isData || !report.hasCursors)
            continue;
        const ScopedValue release(report.holdPage, false);
        if (rptPrintNestedCursors(session, report, groups[index]) && keepsWhole && !sesInterrupted(session)) {
            const std::int32_t rest = countGroupLines(session.settings, report, row, groups.subspan(index + 1), style);
            separatorHasPage = givePageToRest(session, report, rest, lines + rest);
        }
    }
    if (rptHasRecordSeparator(session.settings, kind, lines > 1))
        printSeparator(session, report, kind, separatorHasPage);
    // A page that began after the row's first line, with a line of the row, its cursors' reports or its separator, has
    // the next row for its first, which shows the repeated values again.
    if (style.showDuplicates && session.page->pno == firstPage)
        report.duplicatesDue = false;
}

} // namespace qorbel
