#include "report/page.h"

#include "db/column_variables.h"
#include "db/statement.h"
#include "kvx/scope.h"
#include "output/html.h"
#include "output/writer.h"
#include "report/break_processing.h"
#include "report/dated_title.h"
#include "report/headings.h"
#include "report/html_table.h"
#include "report/query_report.h"
#include "report/titles.h"

#include <algorithm>
#include <limits>

namespace qorbel {
namespace {

std::int32_t linesAboveTitle(const SessionContext& session) {
    const PageState& page = *session.page;
    const TitleRecord& btitle = session.titles->btitle;
    return (htmlIsTable(session) ? page.htmlLinesLeft : page.linesLeft) - (btitle.on ? btitle.lineCount : 0);
}

/// What the totals of the reports around this one take at the foot of the page.
std::int32_t enclosingTotalLines(const QueryReport& report) {
    std::int32_t lines = 0;
    for (const QueryReport* outer = report.enclosing; outer; outer = outer->enclosing)
        lines += outer->pageTotalLines;
    return lines;
}

std::int32_t linesAboveFoot(const SessionContext& session, const QueryReport& report) {
    return linesAboveTitle(session) - report.pageTotalLines - enclosingTotalLines(report);
}

/// Prints what stands between a new page's title and its first line: the headings, and the rest of a SKIP.
void printPageOpening(SessionContext& session, QueryReport& report) {
    PageState& page = *session.page;
    const ScopedValue guard(page.pageChangeGuard, true);
    page.headingsDue = false;
    // An EMBEDDED report that begins a page is printing its headings anyway.
    if (!page.embeddedHeadingDue && page.linesLeft > 0 && !htmlIsTable(session)) {
        rptPrintColumnHeadings(session, report);
        report.headedPage = page.pno;
    }
    for (auto owed = std::exchange(page.pendingSkipLines, 0); owed > 0 && !sesInterrupted(session); --owed)
        rptPrintFilledLine(session, report, ' ');
}

} // namespace

std::int32_t rptDueOpeningLines(SessionContext& session, QueryReport& report) {
    const PageState& page = *session.page;
    const auto owed = static_cast<std::int32_t>(
        std::min<std::int64_t>(page.pendingSkipLines, std::numeric_limits<std::int32_t>::max()));
    if (!page.headingsDue)
        return owed;
    const bool headed = !page.embeddedHeadingDue && !htmlIsTable(session);
    return owed + (headed ? rptCountColumnHeadingLines(session, report) : 0);
}

bool rptMakeWayForLines(SessionContext& session, QueryReport& report, std::int32_t lines) {
    if (sesInterrupted(session))
        return false;
    // Headings due again in the middle of a page stay with the lines after them.
    if (session.page->headingsDue)
        rptKeepLines(session, report, lines);
    rptReserveLines(session, report, lines);
    // The user may have answered the page's pause with Ctrl-C.
    if (sesInterrupted(session))
        return false;
    if (session.page->headingsDue)
        printPageOpening(session, report);
    if (!session.settings.heading)
        session.page->embeddedHeadingDue = false;
    return true;
}

void rptMakeWayAfterReport(SessionContext& session, std::int32_t lines) {
    QueryReport* const around = session.page->openReport;
    // An HTML page counts the rows of its tables alone. After an interrupt, nothing begins a page.
    if (around && !htmlIsTable(session) && !sesInterrupted(session))
        rptMakeWayForLines(session, *around, lines);
    else
        session.page->linesLeft -= lines;
}

namespace {

void writePageSeparator(SessionContext& session) {
    const std::uint32_t newpage = session.settings.newpage;
    if (newpage == 0) {
        outWrite(session, OutputStream::Normal, "\f");
    } else if (newpage != kNewpageNone && !htmlIsTable(session)) {
        for (std::uint32_t line = 0; line < newpage; ++line, --session.page->linesLeft)
            outWrite(session, OutputStream::Normal, "\n");
    }
}

/// An embedding host may cut the output at the page marker, so the marker stands outside the report's element.
/// The next row opens a table again by itself; preformatted lines need their element back.
void markPageForHost(SessionContext& session) {
    if (!htmlIsOn(session)) {
        rptPagePause(session);
        return;
    }
    if (session.markup->preformat) {
        htmlCloseIfOpen(session, HtmlTag::Pre);
        rptPagePause(session);
        htmlOpenUnlessOpen(session, HtmlTag::Pre);
        return;
    }
    ttlCloseTable(session);
    rptPagePause(session);
}

/// Ends the page, and takes the output to the top of the next. True when it left an HTML table open that holds the
/// totals of a report around this one.
bool turnPage(SessionContext& session, QueryReport& report) {
    PageState& page = *session.page;
    const bool hosted = rptIsHosted(session);
    // The page holds rows of the reports that a cursor's report stands in, too. In HTML the totals of such a report
    // are rows of a table with its own columns, not of the cursor's.
    bool outerTotals = false;
    for (QueryReport* each = &report; each; each = each->enclosing) {
        if (each != &report && each->hasPageTotals && htmlIsTable(session)) {
            htmlEndReportTable(session);
            outerTotals = true;
        }
        brkProcessPageBreak(session, *each);
    }
    ttlPrintBottomTitle(session, report);
    page.linesLeft = page.htmlLinesLeft = static_cast<std::int32_t>(session.settings.pagesize);
    if (!hosted)
        rptPagePause(session);
    writePageSeparator(session);
    if (hosted)
        markPageForHost(session);
    ++page.pno;
    return outerTotals;
}

void printTopTitle(SessionContext& session, QueryReport& report) {
    const TitleRecord& title = session.titles->ttitle;
    if (title.on && title.oldStyle)
        ttlPrintDatedTitle(session, title, report);
    else if (title.on)
        ttlPrintPageTitle(session, title, report);
}

} // namespace

void rptPrintLine(SessionContext& session, QueryReport& report, std::string_view line, std::int32_t lines) {
    if (!rptMakeWayForLines(session, report, lines)) {
        ++report.linesHeldBack;
        return;
    }
    if (htmlIsTable(session)) {
        outPrintLine(session, line);
        return;
    }
    fmtStartLine(report.plainLine, session.settings.linesize);
    fmtPlaceText(report.plainLine, 0, line, session.settings.linesize);
    outWrite(session, OutputStream::Normal, report.plainLine.text);
}

void rptPrintLine(SessionContext& session, QueryReport& report, const ReportLine& line) {
    if (rptMakeWayForLines(session, report, 1))
        outWrite(session, OutputStream::Normal, line.text);
    else
        ++report.linesHeldBack;
}

void rptPrintFilledLine(SessionContext& session, QueryReport& report, char fill) {
    if (!rptMakeWayForLines(session, report, 1))
        return;
    fmtStartLine(report.plainLine, fill == ' ' ? report.lineWidth : session.settings.linesize, fill);
    outWrite(session, OutputStream::Normal, report.plainLine.text);
}

void rptPrintRecordSeparator(SessionContext& session, QueryReport& report) {
    if (!report.hasPageTotals || session.settings.pagesize == 0 || linesAboveFoot(session, report) > 0)
        rptPrintFilledLine(session, report, session.settings.recsepchar);
}

std::int32_t rptFootLines(const SessionContext& session, const QueryReport& report) {
    const TitleRecord& btitle = session.titles->btitle;
    return report.pageTotalLines + enclosingTotalLines(report) + (btitle.on ? btitle.lineCount : 0);
}

bool rptFitsOnPage(SessionContext& session, QueryReport& report, std::int32_t lines, std::int32_t totalLines) {
    if (session.settings.pagesize == 0 || session.page->freshPage)
        return true;
    const std::int32_t room = linesAboveTitle(session) - totalLines - enclosingTotalLines(report);
    return lines + rptDueOpeningLines(session, report) <= room;
}

void rptKeepLines(SessionContext& session, QueryReport& report, std::int32_t lines) {
    if (!rptFitsOnPage(session, report, lines, report.pageTotalLines))
        rptNewPage(session, report);
}

bool rptShowsDuplicates(const SessionContext& session, const QueryReport& report) {
    return report.duplicatesDue || (session.settings.pagesize != 0 && linesAboveFoot(session, report) < 1);
}

void rptReserveLines(SessionContext& session, QueryReport& report, std::int32_t lines) {
    if (session.settings.pagesize == 0)
        return;
    const std::int32_t room = linesAboveFoot(session, report);
    if (room < 0)
        report.duplicatesDue = true;
    if (lines > 0 && lines > room && !report.holdPage)
        rptNewPage(session, report);
    if (lines > 0 && !session.page->pageChangeGuard)
        session.page->freshPage = false;
    if (!htmlIsTable(session))
        session.page->linesLeft -= lines;
}

void rptNewPage(SessionContext& session, QueryReport& report) {
    PageState& page = *session.page;
    if (session.settings.pagesize == 0 || page.pageChangeGuard || page.bottomTitleGuard)
        return;
    if (!report.computePrinting && report.statement.rowsDelivered > 0)
        substStoreListValues(report.selectList);

    const ScopedValue guard(page.pageChangeGuard, true);
    bool outerTotals = turnPage(session, report);
    printTopTitle(session, report);
    if (const TitleRecord& header = session.titles->repheader; header.on && page.pno == 1) {
        ttlPrintReportTitle(session, header, report);
        if (header.page) {
            outerTotals |= turnPage(session, report);
            printTopTitle(session, report);
        }
    }
    // This report's rows go on in a table of its own columns. A title has closed the totals' table already.
    if (outerTotals)
        htmlEndReportTable(session);
    if (session.settings.heading)
        page.headingsDue = true;
    else
        page.pendingSkipLines = 0;
    report.duplicatesDue = true;
    page.freshPage = true;
}

} // namespace qorbel
