/*
 * Opens and closes the HTML tables of titles and report rows, keeping the session's markup flags
 * in step with the tags.
 */
#include "report/html_table.h"

#include "output/html.h"

namespace qorbel {

bool ttlCloseTable(SessionContext& session) {
    if (!htmlIsOpen(session, HtmlTag::Table))
        return false;
    htmlCloseTag(session, HtmlTag::Table);
    session.markup->tagOpen.titleTable = false;
    htmlResetTableFlags(session);
    return true;
}

void ttlOpenTitleTable(SessionContext& session) {
    session.markup->tagOpen.titleTable = true;
    htmlOpenTag(session, HtmlTag::Table);
}

void htmlEndReportTable(SessionContext& session) {
    // Without an open table no paragraph starts, and headingsNeeded stays as it was.
    if (!ttlCloseTable(session))
        return;
    htmlOpenTag(session, HtmlTag::Paragraph);
    session.markup->headingsNeeded = true;
}

} // namespace qorbel
