#include "report/nested_cursor.h"

#include "db/errors.h"
#include "db/execution.h"
#include "db/statement.h"
#include "output/writer.h"
#include "report/html_table.h"
#include "report/page.h"

namespace qorbel {
namespace {

void printCaption(SessionContext& session, std::string_view caption) {
    if (htmlIsTable(session)) {
        htmlEndReportTable(session);
        outPrintLine(session, caption);
    } else {
        outWrite(session, OutputStream::Normal, "\n%s\n\n", caption);
    }
}

void printCursor(SessionContext& session, std::string_view cursorName) {
    KvxStatement cursor;
    if (dbCheck(session, KVXResultSetToStmt, dbConnection(session), cursorName, cursor))
        dbExecuteCursor(session, std::move(cursor));
}

} // namespace

void rptPrintNestedCursors(SessionContext& session, QueryReport& report, LineGroup columns) {
    for (const ColumnLayout& column : columns) {
        if (column.serverType != KvxType::Cursor || !column.printable || column.value.isNull || sesInterrupted(session))
            continue;
        printCaption(session, column.value.bytes);
        const PageState outerPage = *session.page;
        printCursor(session, report.statement.statementHandle.row()[column.index].bytes);
        // The inner report had pages of its own, unless EMBEDDED made it share those of the outer one.
        if (session.settings.embedded)
            session.page->embeddedHeadingDue = false;
        else
            *session.page = outerPage;
    }
}

} // namespace qorbel
