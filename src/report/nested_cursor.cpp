#include "report/nested_cursor.h"

#include "db/errors.h"
#include "db/execution.h"
#include "db/statement.h"
#include "kvx/scope.h"
#include "output/writer.h"
#include "report/html_table.h"
#include "report/page.h"

#include <utility>

namespace qorbel {
namespace {

constexpr std::int32_t kCaptionLines = 3; // a blank line, the caption and a blank line

void printCaption(SessionContext& session, QueryReport& report, std::string_view caption) {
    if (htmlIsTable(session)) {
        htmlEndReportTable(session);
        outPrintLine(session, caption);
    } else if (rptMakeWayForLines(session, report, kCaptionLines)) {
        outWrite(session, OutputStream::Normal, "\n%s\n\n", caption);
    }
}

/// Runs the cursor as a report of its own, which prints the caption. When the cursor cannot be opened, the caption
/// comes before the error, which it explains.
void printCursor(SessionContext& session, QueryReport& report, std::string_view cursorName, std::string_view caption) {
    KvxStatement cursor;
    const KvxStatus status = dbCall(session, KVXResultSetToStmt, dbConnection(session), cursorName, cursor);
    if (status != KvxStatus::Success) {
        printCaption(session, report, caption);
        dbReportStatus(session, status);
        if (kvxSucceeded(status))
            dbExecuteCursor(session, std::move(cursor));
        return;
    }
    session.page->cursorCaption = caption;
    dbExecuteCursor(session, std::move(cursor));
    // A report that never began, such as that of a cursor that could not be described, left the caption here.
    if (const std::string_view left = std::exchange(session.page->cursorCaption, {}); !left.empty())
        printCaption(session, report, left);
}

/// The outer report goes on where the inner one left the page. A page that the inner one began shows the inner one's
/// headings, so the outer one's are due again, and its repeated values are shown. A page begun for the lines after the
/// inner report, such as its FEEDBACK, has the outer headings already.
void resumeAfterCursor(SessionContext& session, QueryReport& report, std::uint32_t pageBefore) {
    PageState& page = *session.page;
    page.embeddedHeadingDue = false;
    if (page.pno == pageBefore || page.pno == report.headedPage)
        return;
    page.headingsDue = session.settings.heading;
    report.duplicatesDue = true;
}

} // namespace

bool rptPrintNestedCursors(SessionContext& session, QueryReport& report, LineGroup columns) {
    bool shown = false;
    for (const ColumnLayout& column : columns) {
        if (column.serverType != KvxType::Cursor || !column.printable || column.value.isNull || sesInterrupted(session))
            continue;
        const std::uint32_t pageBefore = session.page->pno;
        printCursor(session, report, report.statement.statementHandle.row()[column.index].bytes, column.value.bytes);
        resumeAfterCursor(session, report, pageBefore);
        shown = true;
    }
    return shown;
}

std::int32_t rptCursorCaptionLines(const SessionContext& session) {
    return session.page->cursorCaption.empty() || htmlIsTable(session) ? 0 : kCaptionLines;
}

void rptPrintCursorCaption(SessionContext& session, QueryReport& report) {
    if (const std::string_view caption = std::exchange(session.page->cursorCaption, {}); !caption.empty())
        printCaption(session, report, caption);
}

void rptMakeWayForCursorNote(SessionContext& session, std::int32_t lines) {
    PageState& page = *session.page;
    QueryReport* const around = page.openReport;
    if (!around || sesInterrupted(session))
        return;
    if (htmlIsTable(session)) {
        rptPrintCursorCaption(session, *around);
        return;
    }
    // A page begun here is the cursor report's, which brings its headings with its first row.
    const ScopedValue cursors(page.embeddedHeadingDue, true);
    rptKeepLines(session, *around, rptCursorCaptionLines(session) + lines);
    rptPrintCursorCaption(session, *around);
    rptMakeWayForLines(session, *around, lines);
}

} // namespace qorbel
