// Pages: the room left on them, the breaks between them, and the lines that go on them.
#pragma once

#include "session/context.h"

#include <cstdint>
#include <string_view>

namespace qorbel {

struct QueryReport;
struct ReportLine;

/// Where the output stands on its page. It outlives a query, since an EMBEDDED report goes on with the same page.
struct PageState {
    Memory memory;
    std::uint32_t pno = 0;             ///< 0 before a report's first page
    std::int32_t linesLeft = 0;        ///< negative when the next line must begin a page
    std::int32_t htmlLinesLeft = 0;    ///< the same, counted in table rows
    std::int64_t pendingSkipLines = 0; ///< blank lines of a break that are owed to the next page
    bool headingsDue = false;          ///< the column headings come before the next line
    bool embeddedHeadingDue = false;   ///< an EMBEDDED report has not printed its first row yet
    bool pageChangeGuard = false;      ///< titles or headings are being printed: no page may begin
    bool bottomTitleGuard = false;     ///< the bottom title is being printed: no page may begin
    bool freshPage = false;            ///< the page holds only its titles and headings
    Text titleDate{memory};            ///< taken on page 1, so that all pages of a report show the same day
    QueryReport* openReport = nullptr; ///< the innermost report that is running
    std::string_view cursorCaption{};  ///< names the cursor whose report begins, which prints it
};

/// Makes way for `lines` lines that the caller writes itself: a page break and the headings where they are due. False
/// when the lines are not to be printed.
bool rptMakeWayForLines(SessionContext& session, QueryReport& report, std::int32_t lines);

/// Counts `lines` that the caller writes itself after a report, such as what FEEDBACK says of it. Where that report is
/// a cursor's, they stand inside the report of its row, and go on that report's page, which may end before them.
void rptMakeWayAfterReport(SessionContext& session, std::int32_t lines);

/// The lines that come before the next one on a page that is begun: headings due again in the middle of a page, and
/// the blank lines of a SKIP that are owed. Where no headings are due, those stand under the next page's, so a line
/// that they come before does not fit on this page.
std::int32_t rptDueOpeningLines(SessionContext& session, QueryReport& report);

/// Prints a line that counts as `lines` on the page, after a page break and the headings where those are due.
/// As plain text it is cut or padded to LINESIZE columns; in an HTML table it is written as it stands.
void rptPrintLine(SessionContext& session, QueryReport& report, std::string_view line, std::int32_t lines = 1);

/// The same for one line of plain text that has its full width already.
void rptPrintLine(SessionContext& session, QueryReport& report, const ReportLine& line);

/// Prints a line of plain text that is all one character.
void rptPrintFilledLine(SessionContext& session, QueryReport& report, char fill);

/// Prints a RECSEP line. Where page totals stand below it, one that would begin a page is left out: the page's end
/// separates the rows already.
void rptPrintRecordSeparator(SessionContext& session, QueryReport& report);

/// The lines at the foot of each page that are kept for its totals and its bottom title.
std::int32_t rptFootLines(const SessionContext& session, const QueryReport& report);

/// Whether a block of `lines` fits on the page, with the report's page totals taking `totalLines` at its foot. A page
/// that holds only its titles and headings takes any block, as the next page would have no more room for it.
bool rptFitsOnPage(SessionContext& session, QueryReport& report, std::int32_t lines, std::int32_t totalLines);

/// Begins a new page unless a block of `lines` fits on this one, so that the block is not split between two pages.
void rptKeepLines(SessionContext& session, QueryReport& report, std::int32_t lines);

/// Whether the next row opens a page, and so shows the values that BREAK would otherwise leave out as repeated.
bool rptShowsDuplicates(const SessionContext& session, const QueryReport& report);

/// Begins a new page unless `lines` more fit above the foot of this one. Plain text lines are counted off.
void rptReserveLines(SessionContext& session, QueryReport& report, std::int32_t lines);

/// Ends the page with its totals and bottom title, and begins the next with its top title.
void rptNewPage(SessionContext& session, QueryReport& report);

/// Whether an embedding host stands between the report and its reader, and so does the waiting.
bool rptIsHosted(const SessionContext& session);

/// Under SET PAUSE, shows the pause text and waits for the user; an embedding host gets a page marker instead.
void rptPagePause(SessionContext& session);

/// PAUSE [text]: shows the text and waits for a line of input.
bool cmdPause(SessionContext& session, std::string_view args);

} // namespace qorbel
