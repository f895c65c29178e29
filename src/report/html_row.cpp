#include "report/html_row.h"

#include "kvx/scope.h"
#include "output/html.h"
#include "output/writer.h"
#include "report/break_processing.h"
#include "report/cell_text.h"
#include "report/cells.h"
#include "report/headings.h"
#include "report/nested_cursor.h"
#include "report/page.h"
#include "report/titles.h"
#include "session/text.h"

#include <algorithm>

namespace qorbel {
namespace {

/// Writes a line of a column's own text, mapped or not as the column says. `scratch` lends its storage.
void writeColumnText(SessionContext& session, const ColumnLayout& column, std::string_view text, Text& scratch) {
    scratch.assign(text).push_back('\n');
    std::replace(scratch.begin(), scratch.end(), '\0', ' ');
    const ScopedValue entmap(session.markup->entmap, column.entmap);
    outWrite(session, OutputStream::Normal, scratch);
}

void rptPrintHtmlHeadings(SessionContext& session, const QueryReport& report, Text& scratch) {
    for (const ColumnLayout& column : report.selectList.columns) {
        if (!column.printable)
            continue;
        htmlOpenUnlessOpen(session, HtmlTag::ThColumn);
        for (std::size_t line = 0; line < rptCountHeadingLines(column); ++line) {
            if (line > 0)
                htmlOpenTag(session, HtmlTag::Br);
            const std::string_view text = strCopyByDisplayWidth(rptHeadingLine(column, line), column.width);
            writeColumnText(session, column, text, scratch);
        }
        htmlCloseTag(session, HtmlTag::ThColumn);
    }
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

/// Leaves a row of the report's table open, on a page that has room for it.
void beginRow(SessionContext& session, QueryReport& report, Text& scratch) {
    htmlOpenUnlessOpen(session, HtmlTag::Table);
    // A page title would close the table, so where there is one the row waits until the page is certain.
    const bool hasTitles = session.titles->ttitle.on || session.titles->btitle.on;
    if (!hasTitles || session.markup->tagOpen.titleTable)
        htmlOpenUnlessOpen(session, HtmlTag::Tr);
    rptReserveLines(session, report, 1);
    printHeadingRowIfDue(session, report, scratch);
    htmlOpenUnlessOpen(session, HtmlTag::Table);
    htmlOpenUnlessOpen(session, HtmlTag::Tr);
}

/// Prints one cell. Its text goes on lines of the column's width, which a browser joins and wraps as it likes.
void htmlPrintCell(SessionContext& session, const ColumnLayout& column, std::string_view text, bool hidden,
                   Text& scratch) {
    htmlOpenUnlessOpen(session, kvxIsNumeric(column.serverType) ? HtmlTag::TdRight : HtmlTag::Td);
    do {
        const std::string_view piece = text.empty() ? text : fmtFitToWidth(text, column.width).text;
        if (hidden || strSkipSpaces(piece).empty())
            htmlWriteRaw(session, "&nbsp;\n");
        else
            writeColumnText(session, column, piece, scratch);
    } while (!text.empty() && column.wrap != WrapStyle::Truncated && !sesInterrupted(session));
    htmlCloseTag(session, HtmlTag::Td);
}

} // namespace

void rptPrintHtmlRow(SessionContext& session, QueryReport& report, ReportRow& row, RowKind kind) {
    const bool isData = kind == RowKind::Data;
    const bool showDuplicates = isData && rptShowsDuplicates(session, report);
    beginRow(session, report, row.line.text);
    for (const ColumnLayout& column : report.selectList.columns) {
        Cell& cell = row.cells[column.index];
        const std::string_view text = std::exchange(cell.text, {});
        const std::string_view mask = isData ? fmtSecuredPlaceholder(session.settings, column) : std::string_view();
        if (column.printable)
            htmlPrintCell(session, column, mask.empty() ? text : mask, cell.duplicate && !showDuplicates,
                          row.line.text);
    }
    htmlCloseTag(session, HtmlTag::Tr);
    --session.page->htmlLinesLeft;

    if (showDuplicates)
        report.duplicatesDue = false;
    if (isData)
        brkAccumulatePageComputes(report);
    if (isData && report.hasCursors)
        rptPrintNestedCursors(session, report, report.selectList.columns);
}

} // namespace qorbel
