/*
 * Prints page and report titles, choosing by the record between the query's text, centred
 * old-style lines and a clause list. The bottom title first fills a plain text page with empty
 * lines down to its own height, then takes the same path as the top title. What is printed
 * directly here is also taken off the page's count of lines left, which that filling relies on;
 * clause lists go to ttlPrintTitleSpec.
 */
#include "report/titles.h"

#include "db/statement.h"
#include "interp/buffer.h"
#include "interp/scanner.h"
#include "interp/substitution.h"
#include "kvx/scope.h"
#include "output/html.h"
#include "output/writer.h"
#include "report/html_table.h"
#include "report/page.h"
#include "report/query_report.h"
#include "report/title_clauses.h"

#include <algorithm>

namespace qorbel {
namespace {

std::size_t lineBufferSize(const SessionContext& session) {
    return session.settings.linesize * kMaxCharBytes;
}

void printEmptyLine(SessionContext& session) {
    outWrite(session, OutputStream::Normal, "\n");
    --session.page->linesLeft;
}

/// The line with its variables substituted; empty when that fails.
Text expandLine(SessionContext& session, std::string_view line) {
    // The limit holds for the line and again for its expansion. An overflow drops the partial
    // result, so the title line comes out blank, not cut off.
    const std::size_t limit = lineBufferSize(session);
    Text expanded(session.memory);
    const Expansion outcome = substExpandLine(session, kvxNlsCutBytes(line, limit), expanded, limit);
    if (outcome == Expansion::Overflow || outcome == Expansion::Abandoned)
        expanded.clear();
    return expanded;
}

void printCentred(SessionContext& session, std::string_view text) {
    if (htmlIsTable(session)) {
        htmlOpenTag(session, HtmlTag::Center);
        outPrintLine(session, text);
        htmlCloseTag(session, HtmlTag::Center);
        return;
    }
    const TextExtent shown = kvxNlsFit(text, session.settings.linesize);
    // Half of the spare columns go in front, rounded down: 7 columns on a line of 80 get 73 / 2 =
    // 36 blanks. The cut to LINESIZE above keeps the difference from going below zero.
    Text line((session.settings.linesize - shown.columns) / 2, ' ', session.memory);
    line.append(text.substr(0, shown.bytes));
    // A query's text can hold line breaks. As blanks they keep the output to one line, which is
    // what the count below takes off.
    std::ranges::replace_if(
        line, [](char byte) { return byte == '\0' || byte == '\t' || byte == '\n'; }, ' ');
    outPrintLine(session, line);
    --session.page->linesLeft;
}

/// Runs `print`, which writes centred lines, inside a fresh cell when the page is an HTML table.
void printInCell(SessionContext& session, const auto& print) {
    if (!htmlIsTable(session))
        return print();
    htmlCloseIfOpen(session, HtmlTag::Td);
    htmlOpenTag(session, HtmlTag::Td);
    print();
    htmlCloseIfOpen(session, HtmlTag::Td);
}

void printOldStyle(SessionContext& session, const TitleRecord& title) {
    // The text is split before its variables are substituted, so a separator inside a variable's
    // value starts no new line.
    for (std::string_view rest = title.text; !rest.empty();)
        printCentred(session, expandLine(session, lexSplitAtChar(rest, title.separator)));
}

/// A buffer statement is shown as it was sent, so that its variables are not asked for again on every page.
void printQueryText(SessionContext& session, const QueryReport& report) {
    const StatementRecord& statement = report.statement;
    const std::string_view text =
        statement.kind == StatementKind::SqlBuffer ? statement.text : bufText(bufCurrent(session));
    if (!text.empty())
        printCentred(session, kvxNlsCutBytes(text, lineBufferSize(session)));
}

/// Whether the page that ends is one of this report's, and not the one that an EMBEDDED report found begun. A cursor's
/// report ends the pages of the report around it.
bool endsOwnPage(const SessionContext& session, const QueryReport& report) {
    const PageState& page = *session.page;
    // With EMBEDDED on and the heading still due, the page belongs to earlier output, unless it is
    // page 1 and the report header has a page of its own. On page 3 the answer would then be
    // false.
    const bool awaitsFirstRow = session.settings.embedded && page.embeddedHeadingDue && !report.enclosing;
    return page.pno > 0 && (!awaitsFirstRow || (page.pno == 1 && session.titles->repheader.page));
}

void printOldStyleAsTable(SessionContext& session, const TitleRecord& title, QueryReport& report) {
    ttlCloseTable(session);
    ttlOpenTitleTable(session);
    // The row is opened here because printInCell adds just the cell.
    htmlOpenTag(session, HtmlTag::Tr);
    ttlPrintPageTitle(session, title, report);
    htmlCloseIfOpen(session, HtmlTag::Tr);
    ttlCloseTable(session);
    // The title takes one table row, so it counts as one line however many its cell holds.
    --session.page->htmlLinesLeft;
}

} // namespace

void ttlPrintPageTitle(SessionContext& session, const TitleRecord& title, QueryReport& report) {
    if (title.text.empty())
        printInCell(session, [&] { printQueryText(session, report); });
    else if (title.oldStyle)
        printInCell(session, [&] { printOldStyle(session, title); });
    else
        ttlPrintTitleSpec(session, title.text, report);
}

void ttlPrintBottomTitle(SessionContext& session, QueryReport& report) {
    PageState& page = *session.page;
    const TitleRecord& title = session.titles->btitle;
    if (!title.on || page.bottomTitleGuard || !endsOwnPage(session, report))
        return;
    // While this is set, a page end reached during the printing returns above and does not start
    // the bottom title again.
    const ScopedValue guard(page.bottomTitleGuard, true);
    const bool asTable = htmlIsTable(session);
    // With 10 lines left and a title of 3, this prints 7 empty lines. Each takes one off
    // linesLeft, which ends the loop.
    while (!asTable && page.linesLeft > title.lineCount)
        printEmptyLine(session);
    // A clause list builds its own table in ttlPrintTitleSpec; the other two kinds need one put
    // around them.
    if (asTable && (title.oldStyle || title.text.empty()))
        printOldStyleAsTable(session, title, report);
    else
        ttlPrintPageTitle(session, title, report);
}

// Whether the title is on is not looked at here, so the caller has to decide that.
void ttlPrintReportTitle(SessionContext& session, const TitleRecord& title, QueryReport& report) {
    if (title.text.empty())
        printEmptyLine(session);
    else
        ttlPrintTitleSpec(session, title.text, report);
}

} // namespace qorbel
