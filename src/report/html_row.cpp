#include "report/html_row.h"

#include "kvx/scope.h"
#include "output/html.h"
#include "report/break_processing.h"
#include "report/cell_text.h"
#include "report/cells.h"
#include "report/headings.h"
#include "report/nested_cursor.h"
#include "report/page.h"
#include "report/titles.h"
#include "session/text.h"

#include <utility>

namespace qorbel {
namespace {

void rptPrintHtmlHeadings(SessionContext& session, const QueryReport& report, Text& scratch) {
    HtmlCellWriter cells(session, scratch);
    for (const ColumnLayout& column : report.selectList.columns) {
        if (!column.printable)
            continue;
        cells.open(HtmlTag::ThColumn);
        for (std::size_t line = 0; line < rptCountHeadingLines(column); ++line) {
            if (line > 0)
                cells.open(HtmlTag::Br);
            cells.writeLine(strCopyByDisplayWidth(rptHeadingLine(column, line), column.width), column.entmap);
        }
        cells.close(HtmlTag::ThColumn);
    }
    cells.flush();
}

void printHeadingRowIfDue(SessionContext& session, const QueryReport& report, Text& scratch) {
    if (!session.settings.heading || !(session.markup->headingsNeeded || session.page->headingsDue))
        return;
    session.page->headingsDue = false;
    session.markup->headingsNeeded = false;
    htmlOpenUnlessOpen(session, HtmlTag::Table);
    if (session.settings.pagesize == 0)
        return;
    htmlOpenUnlessOpen(session, HtmlTag::Tr);
    rptPrintHtmlHeadings(session, report, scratch);
    htmlCloseTag(session, HtmlTag::Tr);
}

/// Leaves a row of the report's table open, on a page that has room for it. False when the user answered the page's
/// pause with Ctrl-C.
bool beginRow(SessionContext& session, QueryReport& report, Text& scratch) {
    // The titles of a new page stand in tables of their own, so the report's table waits until the page is certain:
    // a browser would draw a table that a title closes at once as a stray line.
    rptReserveLines(session, report, 1);
    if (sesInterrupted(session)) {
        ++report.linesHeldBack;
        return false;
    }
    printHeadingRowIfDue(session, report, scratch);
    htmlOpenUnlessOpen(session, HtmlTag::Table);
    htmlOpenUnlessOpen(session, HtmlTag::Tr);
    return true;
}

/// Prints one cell. Its text goes on lines of the column's width, which a browser joins and wraps as it likes.
void htmlPrintCell(SessionContext& session, HtmlCellWriter& cells, const ColumnLayout& column, std::string_view text,
                   bool hidden) {
    cells.open(kvxIsNumeric(column.serverType) ? HtmlTag::TdRight : HtmlTag::Td);
    do {
        const std::string_view piece = text.empty() ? text : fmtFitToWidth(text, column.width).text;
        if (hidden || strSkipSpaces(piece).empty())
            cells.writeLine("&nbsp;", false);
        else
            cells.writeLine(piece, column.entmap);
    } while (!text.empty() && column.wrap != WrapStyle::Truncated && !sesInterrupted(session));
    cells.close(HtmlTag::Td);
}

} // namespace

void rptPrintHtmlRow(SessionContext& session, QueryReport& report, ReportRow& row, RowKind kind) {
    const bool isData = kind == RowKind::Data;
    const bool keepsTotals = isData && report.keepsRowsWhole;
    if (keepsTotals)
        brkGivePageToRow(session, report, 0, 1);
    // The caption of a cursor's report stands between the tables, on the page of the report's first row.
    if (isData && !session.page->cursorCaption.empty()) {
        if (!keepsTotals)
            rptKeepLines(session, report, 1);
        rptPrintCursorCaption(session, report);
        // The table follows in a paragraph of its own, as that of every report does where no title heads the page.
        if (!htmlIsOpen(session, HtmlTag::Table) && !session.titles->ttitle.on)
            htmlOpenTag(session, HtmlTag::Paragraph);
    }
    const bool showDuplicates = isData && rptShowsDuplicates(session, report);
    const ScopedValue hold(report.holdPage, keepsTotals || report.holdPage);
    if (!beginRow(session, report, row.line.text))
        return;
    HtmlCellWriter cells(session, row.line.text);
    for (const ColumnLayout& column : report.selectList.columns) {
        Cell& cell = row.cells[column.index];
        const std::string_view text = std::exchange(cell.text, {});
        const std::string_view mask = isData ? fmtSecuredPlaceholder(session.settings, column) : std::string_view();
        if (column.printable)
            htmlPrintCell(session, cells, column, mask.empty() ? text : mask, cell.duplicate && !showDuplicates);
    }
    cells.close(HtmlTag::Tr);
    cells.flush();
    --session.page->htmlLinesLeft;

    if (showDuplicates)
        report.duplicatesDue = false;
    if (isData && !report.hasPageTotals)
        brkAccumulatePageComputes(report);
    if (isData && report.hasCursors) {
        const ScopedValue release(report.holdPage, false);
        rptPrintNestedCursors(session, report, report.selectList.columns);
    }
}

} // namespace qorbel
