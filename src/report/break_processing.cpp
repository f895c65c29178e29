#include "report/break_processing.h"

#include "db/column_variables.h"
#include "kvx/scope.h"
#include "output/markup.h"
#include "report/compute_lines.h"
#include "report/page.h"
#include "report/query_report.h"
#include "report/text_row.h"

#include <algorithm>

namespace qorbel {
namespace {

using Levels = std::span<QueryBreak>;

/// A database may spell one number in several ways, such as 1.5 and 1.50.
bool sameNumber(std::string_view left, std::string_view right) {
    const std::optional<Number> number = kvxNumFromValue(left);
    return number && number == kvxNumFromValue(right);
}

bool repeatsValue(const QueryBreak& level) {
    const KvxValue& value = level.column->value;
    if (value.isNull || level.savedNull)
        return value.isNull == level.savedNull;
    return value.bytes == level.savedValue ||
           (kvxIsNumeric(level.column->serverType) && sameNumber(value.bytes, level.savedValue));
}

/// The levels that end before the current row: the first whose value changed, and all inside it.
/// The columns of the levels that go on are marked as repeated.
Levels findEndedLevels(QueryReport& report) {
    Levels levels = report.breaks;
    for (; !levels.empty() && levels.front().entry->level != BreakLevel::Row; levels = levels.subspan(1)) {
        const QueryBreak& level = levels.front();
        if (!level.column)
            continue;
        if (!repeatsValue(level))
            break;
        report.row.cells[level.column->index].duplicate = !level.entry->duplicates;
    }
    return levels;
}

void startGroup(QueryBreak& level) {
    if (level.column) {
        level.savedValue = level.column->value.bytes;
        level.savedNull = level.column->value.isNull;
    }
    for (ComputeAccumulator& accumulator : level.accumulators)
        brkRestartAccumulator(accumulator);
}

void printBlankLines(SessionContext& session, QueryReport& report, std::int64_t lines) {
    if (htmlIsTable(session))
        return;
    for (std::int64_t line = 0; line < lines && !sesInterrupted(session); ++line)
        rptPrintFilledLine(session, report, ' ');
}

/// Prints what fits of a SKIP and owes the rest: all but the room above the page's foot. Where the page is not begun
/// or has run over, there is no room, and all of the lines are owed, never more: a room counted below none would owe
/// the page's overrun again on the next page, and that page's on the one after it.
std::int64_t skipOnPage(SessionContext& session, QueryReport& report, std::int64_t lines) {
    PageState& page = *session.page;
    const std::int64_t room = session.settings.pagesize == 0 ? lines : page.linesLeft - rptFootLines(session, report);
    const std::int64_t fitting = std::clamp<std::int64_t>(room, 0, lines);
    page.pendingSkipLines = lines - fitting;
    printBlankLines(session, report, fitting);
    return fitting;
}

/// Where a cursor's report shares the pages, headings may be due again in the middle of a page, before the blank lines.
/// Only what fits below them is printed, and the rest is owed once that is out, or the headings that the first blank
/// line brings would print the owed lines on this page as well.
std::int64_t skipBelowDueHeadings(SessionContext& session, QueryReport& report, std::int64_t lines) {
    PageState& page = *session.page;
    const std::int64_t room = session.settings.pagesize == 0 ? lines
                                                             : page.linesLeft - rptFootLines(session, report) -
                                                                   rptDueOpeningLines(session, report);
    const std::int64_t fitting = std::clamp<std::int64_t>(room, 0, lines);
    printBlankLines(session, report, fitting);
    page.pendingSkipLines = lines - fitting;
    return fitting;
}

/// Prints the blank lines of a SKIP. Those that do not fit are owed to the next page.
void skipLines(SessionContext& session, QueryReport& report, std::int64_t lines) {
    PageState& page = *session.page;
    if (lines == 0 || page.pendingSkipLines > 0) {
        page.pendingSkipLines += lines;
        return;
    }
    // A cursor's report can print only once a row has; until then the report pages as one without cursors.
    const bool sharesPages = (report.hasCursors && report.rowsPrinted > 0) || report.enclosing;
    const std::int64_t fitting =
        sharesPages ? skipBelowDueHeadings(session, report, lines) : skipOnPage(session, report, lines);
    // After the last row, the next page is left to a line that needs it.
    if (fitting > 0 && fitting < lines && !report.noMoreRows)
        rptNewPage(session, report);
}

/// Under page totals a level's totals are not split between pages, as the page's own would stand between them.
void keepTotalsTogether(SessionContext& session, QueryReport& report, QueryBreak& level) {
    if (report.hasPageTotals)
        rptKeepLines(session, report, brkCountComputeLines(session, report, level, level.accumulators));
}

/// Under page totals a row's own totals were given the row's page with it, and stay on it even where they run over it.
/// The SKIP after them was measured with them, but it is owed to the next page as any SKIP is where it does not fit.
/// A row's cursor may have turned the page since, so there they are kept together as others. A query without rows has
/// no row's page for them: they begin one as any line does.
bool staysWithRow(const QueryReport& report, const QueryBreak& level) {
    return report.keepsRowsWhole && !report.hasCursors && level.entry->level == BreakLevel::Row &&
           !level.accumulators.empty() && report.rowsPrinted > 0;
}

/// `pageOwed` says that an inner level asked for a new page after the last row. It begins only if totals follow.
void endLevel(SessionContext& session, QueryReport& report, QueryBreak& level, bool& pageOwed) {
    brkMarkBreakColumn(report, level);
    const bool held = staysWithRow(report, level);
    const ScopedValue hold(report.holdPage, report.holdPage || held);
    if (!level.accumulators.empty()) {
        if (std::exchange(pageOwed, false))
            rptNewPage(session, report);
        if (!held)
            keepTotalsTogether(session, report, level);
        // The lines owed to the page that they were given stand before them, and must not part them.
        const bool owedFirst = report.hasPageTotals && session.page->pendingSkipLines > 0;
        const ScopedValue whole(report.holdPage, report.holdPage || owedFirst);
        brkPrintComputes(session, report, level, report.row);
    }
    if (!level.entry->page)
        skipLines(session, report, level.entry->skip);
    else if (report.noMoreRows)
        pageOwed = true;
    else
        rptNewPage(session, report);
}

void endLevels(SessionContext& session, QueryReport& report, Levels levels) {
    bool pageOwed = false;
    for (; !levels.empty(); levels = levels.first(levels.size() - 1)) {
        // While outer totals are still to come, a new page must show the title of the group that they belong to.
        const bool totalsFollow = std::any_of(levels.begin(), levels.end() - 1,
                                              [](const QueryBreak& outer) { return !outer.accumulators.empty(); });
        const ScopedValue printing(report.computePrinting, totalsFollow);
        endLevel(session, report, levels.back(), pageOwed);
    }
}

void accumulate(std::span<ComputeAccumulator> accumulators) {
    for (ComputeAccumulator& accumulator : accumulators)
        brkAccumulate(accumulator);
}

std::int32_t countPageTotals(const SessionContext& session, QueryReport& report,
                             std::span<ComputeAccumulator> accumulators) {
    return brkCountComputeLines(session, report, *report.pageBreak, accumulators);
}

/// The RECSEP line that follows a data row of `rowLines` as plain text.
std::int32_t countRowSeparator(const SessionContext& session, std::int32_t rowLines) {
    return !htmlIsTable(session) && rptHasRecordSeparator(session.settings, RowKind::Data, rowLines > 1) ? 1 : 0;
}

/// The lines that the current row's own totals, those of BREAK ON ROW, take after it, with the SKIP after them.
std::int32_t countRowTotals(const SessionContext& session, QueryReport& report) {
    if (report.breaks.empty() || report.breaks.back().entry->level != BreakLevel::Row)
        return 0;
    QueryBreak& level = report.breaks.back();
    const std::int32_t lines = brkCountComputeLines(session, report, level, level.accumulators);
    if (lines == 0 || level.entry->page || htmlIsTable(session))
        return lines;
    // A SKIP as long as the page fits on none, however much longer it is.
    return lines + static_cast<std::int32_t>(std::min(level.entry->skip, session.settings.pagesize));
}

} // namespace

void brkProcessBreaks(SessionContext& session, QueryReport& report) {
    const bool firstRow = std::exchange(report.firstRow, false);
    if (report.breaks.empty())
        return;
    if (report.noMoreRows) {
        // Only a REPORT level makes a query without rows print its totals.
        if (!firstRow || report.breaks.front().entry->level == BreakLevel::Report)
            endLevels(session, report, report.breaks);
        return;
    }
    const Levels ended = firstRow ? Levels(report.breaks) : findEndedLevels(report);
    if (!firstRow)
        endLevels(session, report, ended);
    substStoreListValues(report.selectList);
    for (QueryBreak& level : ended)
        startGroup(level);
}

void brkProcessPageBreak(SessionContext& session, QueryReport& report) {
    if (!report.pageBreak || !std::exchange(report.pageHasRows, false))
        return;
    QueryBreak& level = *report.pageBreak;
    const ScopedValue guard(session.page->pageChangeGuard, true);
    // The totals go into the room that was kept for them.
    report.pageTotalLines = 0;
    if (!level.accumulators.empty())
        brkPrintComputes(session, report, level, report.pageTotalsRow);
    skipLines(session, report, level.entry->skip);
    startGroup(level);
}

void brkAccumulateComputes(QueryReport& report) {
    for (QueryBreak& level : report.breaks)
        accumulate(level.accumulators);
}

void brkAccumulatePageComputes(QueryReport& report) {
    report.pageHasRows = true;
    if (report.pageBreak)
        accumulate(report.pageBreak->accumulators);
}

void brkGivePageToRow(SessionContext& session, QueryReport& report, std::int32_t linesBefore, std::int32_t rowLines) {
    // The row's separator belongs to it, and so do its own totals: on the next page they would stand above rows whose
    // page totals leave the row out.
    const std::int32_t lines =
        linesBefore + rowLines + countRowSeparator(session, rowLines) + countRowTotals(session, report);
    // Without totals of its own, a cursor's report keeps the room for those of the report around it.
    if (!report.hasPageTotals) {
        rptKeepLines(session, report, lines);
        return;
    }
    Vector<ComputeAccumulator>& totals = report.pageBreak->accumulators;
    if (report.pageHasRows) {
        // The row may change what the totals take, as a longer maximum does; the copy reuses its storage.
        report.pageTrial = totals;
        accumulate(report.pageTrial);
        const std::int32_t totalLines = countPageTotals(session, report, report.pageTrial);
        if (rptFitsOnPage(session, report, lines, totalLines)) {
            totals.swap(report.pageTrial);
            report.pageTotalLines = totalLines;
            return;
        }
        rptNewPage(session, report);
    }
    accumulate(totals);
    const std::int32_t totalLines = countPageTotals(session, report, totals);
    // A page without rows of this report prints no totals when it ends, so the ones just added stay for the next.
    if (!rptFitsOnPage(session, report, lines, totalLines))
        rptNewPage(session, report);
    report.pageHasRows = true;
    report.pageTotalLines = totalLines;
}

} // namespace qorbel
