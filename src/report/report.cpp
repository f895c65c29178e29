#include "report/report.h"

#include "db/autotrace.h"
#include "db/feedback.h"
#include "db/fetch.h"
#include "db/statement.h"
#include "kvx/scope.h"
#include "output/html.h"
#include "output/writer.h"
#include "report/break_binding.h"
#include "report/break_processing.h"
#include "report/cells.h"
#include "report/compute_lines.h"
#include "report/headings.h"
#include "report/html_row.h"
#include "report/html_table.h"
#include "report/nested_cursor.h"
#include "report/page.h"
#include "report/query_report.h"
#include "report/text_row.h"
#include "report/titles.h"

#include <algorithm>
#include <utility>

namespace qorbel {
namespace {

/// Makes the storage that the rows will use, so that printing one allocates nothing.
void prepareRows(QueryReport& report) {
    const std::span<const ColumnLayout> columns = report.selectList.columns;
    std::size_t groupStart = 0;
    std::size_t widest = 0;
    for (const ColumnLayout& column : columns) {
        report.numberFields.emplace_back(kvxIsNumeric(column.serverType) ? column.valueSize : 0, ' ', report.memory);
        report.hasCursors |= column.serverType == KvxType::Cursor;
        widest = std::max(widest, column.width);
        if (column.endsLine) {
            report.lineGroups.push_back(columns.first(column.index + 1).subspan(groupStart));
            groupStart = column.index + 1;
        }
    }
    report.row.cells.resize(columns.size());
    report.pageTotalsRow.cells.resize(columns.size());
    report.countingRow.cells.resize(columns.size());
    report.dashes.assign(widest, '-');
    report.stars.assign(widest, '*');
}

std::size_t lineWidthOf(const SessionContext& session, const SelectList& list) {
    std::size_t width = outKeepsTrailingBlanks(session) ? session.settings.linesize : 0;
    for (const ColumnLayout& column : list.columns)
        width = std::max(width, column.printable ? column.cellColumn + column.width : 0);
    return std::min<std::size_t>(width, session.settings.linesize);
}

/// The report's first line begins page 1, unless EMBEDDED makes it go on with the current page. The report of a cursor
/// goes on with the page of the report around it, and brings its headings with its first row where pages have
/// headings: without pages only EMBEDDED gives them, as it does to every report.
void preparePages(SessionContext& session, QueryReport& report) {
    PageState& page = *session.page;
    report.hasPageTotals = report.pageBreak && !report.pageBreak->accumulators.empty();
    // A cursor's report shares its pages, and the totals at their foot, with the report around it.
    report.keepsRowsWhole = report.hasPageTotals || (report.enclosing && report.enclosing->keepsRowsWhole);
    if (report.enclosing) {
        page.embeddedHeadingDue = session.settings.pagesize != 0 || session.settings.embedded;
        return;
    }
    page.headingsDue = false;
    page.pendingSkipLines = 0;
    page.embeddedHeadingDue = session.settings.embedded;
    if (!session.settings.embedded) {
        page.pno = 0;
        page.freshPage = false;
        page.linesLeft = page.htmlLinesLeft = session.settings.pagesize == 0 ? 0 : -1;
    }
}

void openHtmlElement(SessionContext& session) {
    if (session.markup->preformat) {
        htmlOpenUnlessOpen(session, HtmlTag::Pre);
    } else if (!htmlIsOpen(session, HtmlTag::Table) && !session.titles->ttitle.on) {
        // The first row opens the table, once the titles of its page are out.
        session.markup->headingsNeeded = true;
        htmlOpenTag(session, HtmlTag::Paragraph);
    }
}

void closeHtmlElement(SessionContext& session) {
    if (session.markup->preformat)
        htmlCloseIfOpen(session, HtmlTag::Pre);
    else
        htmlEndReportTable(session);
}

/// The caption of a cursor's report stands before the preformatted element that holds the report.
void openDueElement(SessionContext& session, QueryReport& report) {
    if (std::exchange(report.preformatDue, false))
        htmlOpenUnlessOpen(session, HtmlTag::Pre);
}

/// A report that goes on with a page begun before it, a cursor's or an EMBEDDED one, brings its caption and headings
/// with its first row. Where a caption or page totals stand, they all stay on one page.
void printOpening(SessionContext& session, QueryReport& report) {
    PageState& page = *session.page;
    const bool headed = page.embeddedHeadingDue && session.settings.heading;
    const std::int32_t lines =
        rptCursorCaptionLines(session) + (headed ? rptCountColumnHeadingLines(session, report) : 0);
    // A cursor's caption may have gone before, with the notes on its columns.
    const bool keeps = report.keepsRowsWhole || report.enclosing;
    if (report.keepsRowsWhole) {
        const std::int32_t rowLines = rptCountRowLines(session, report, report.row, RowKind::Data);
        brkGivePageToRow(session, report, lines, rowLines);
        report.rowHasPage = true;
    } else if (keeps) {
        rptKeepLines(session, report, lines + 1);
    }
    const ScopedValue hold(report.holdPage, keeps);
    rptPrintCursorCaption(session, report);
    openDueElement(session, report);
    if (headed) {
        rptPrintColumnHeadings(session, report);
        page.embeddedHeadingDue = false;
    }
}

/// Prints the row just fetched, and counts it when an interrupt held none of its lines back.
void rptPrintFetchedRow(SessionContext& session, QueryReport& report) {
    const bool asTable = htmlIsTable(session);
    const std::uint64_t heldBack = report.linesHeldBack;
    rptFillCells(report, asTable ? CellUse::Html : CellUse::TextLines);
    if (!asTable && (session.page->embeddedHeadingDue || rptCursorCaptionLines(session) > 0))
        printOpening(session, report);
    else if (asTable)
        session.page->embeddedHeadingDue = false;
    openDueElement(session, report);
    if (asTable)
        rptPrintHtmlRow(session, report, report.row, RowKind::Data);
    else
        rptFormatRow(session, report, report.row, RowKind::Data);
    report.rowsPrinted += report.linesHeldBack == heldBack;
}

/// Prints the rows from the one just fetched on. The result is that of the last fetch, so Row after an interrupt.
FetchResult rptPrintRows(SessionContext& session, QueryReport& report, FetchResult fetched) {
    while (fetched == FetchResult::Row && !sesInterrupted(session)) {
        brkProcessBreaks(session, report);
        brkAccumulateComputes(report);
        rptPrintFetchedRow(session, report);
        fetched = dbFetchNextRow(session, report.statement);
    }
    return fetched;
}

void printReportFooter(SessionContext& session, QueryReport& report) {
    const TitleRecord& footer = session.titles->repfooter;
    if (!footer.on || session.page->pno == 0 || session.settings.embedded)
        return;
    if (footer.page)
        rptNewPage(session, report);
    else
        --session.page->linesLeft;
    ttlPrintReportTitle(session, footer, report);
}

/// Prints what follows the last row. An interrupted report gets no totals, since they would leave rows out.
void rptFinishQuery(SessionContext& session, QueryReport& report) {
    if (!sesInterrupted(session)) {
        report.noMoreRows = true;
        brkProcessBreaks(session, report);
        brkProcessPageBreak(session, report);
    }
    report.pageBreak.reset();
    report.hasPageTotals = false;
    report.pageTotalLines = 0;
    // The footer and the last bottom title of a cursor's report are those of the report around it, and so are the
    // lines after it, such as its FEEDBACK, which a new page gives the outer headings.
    if (report.enclosing) {
        session.page->embeddedHeadingDue = false;
        return;
    }
    printReportFooter(session, report);
    ttlPrintBottomTitle(session, report);
}

bool printReport(SessionContext& session, QueryReport& report) {
    FetchResult fetched = dbFetchNextRow(session, report.statement);
    // The caption of a cursor's report goes with its first row, when it has one, else with what FEEDBACK says.
    if (report.enclosing && fetched != FetchResult::Row) {
        const std::int32_t said =
            fetched == FetchResult::NoMoreRows ? dbCountFeedbackLines(session, CommandType::Query, 0) : 0;
        rptKeepLines(session, report, rptCursorCaptionLines(session) + said);
        rptPrintCursorCaption(session, report);
    }
    if (fetched == FetchResult::Row && htmlIsOn(session) && report.enclosing && session.markup->preformat)
        report.preformatDue = true;
    else if (fetched == FetchResult::Row && htmlIsOn(session))
        openHtmlElement(session);
    fetched = rptPrintRows(session, report, fetched);
    if (fetched != FetchResult::Failed)
        rptFinishQuery(session, report);
    if (htmlIsOn(session))
        closeHtmlElement(session);
    // A row that was fetched but not printed, after an interrupt or a failure, is none of the report's.
    report.statement.rowsDelivered = report.rowsPrinted;
    return fetched != FetchResult::Failed;
}

/// Fetches the rows of a report that is not to be shown.
bool drainRows(SessionContext& session, StatementRecord& statement) {
    FetchResult fetched = FetchResult::Row;
    while (fetched == FetchResult::Row && !sesInterrupted(session))
        fetched = dbFetchNextRow(session, statement);
    return fetched != FetchResult::Failed;
}

} // namespace

bool rptPrintQueryResult(SessionContext& session, StatementRecord& statement) {
    QueryReport* const enclosing = session.page->openReport;
    // TEMPORARY settings last until the outermost report has ended.
    const ScopeExit tidy([&session, nested = enclosing != nullptr] {
        if (!nested)
            colRemoveTemporary(session);
    });

    QueryReport report{session.memory, statement, *statement.selectList};
    report.enclosing = enclosing;
    const ScopedValue open(session.page->openReport, &report);
    report.lineWidth = lineWidthOf(session, report.selectList);
    prepareRows(report);
    brkBindBreaksAndComputes(session, report);
    preparePages(session, report);
    return atrHidesReport(session) ? drainRows(session, statement) : printReport(session, report);
}

} // namespace qorbel
