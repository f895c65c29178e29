/*
 * Works out the date and the page label, each from a user's variable or else from a default, and
 * prints them with the page title. Plain text and HTML share these texts but differ in layout and
 * in the counter of remaining lines that they reduce. The HTML path also ends the report's table
 * first and asks for new headings afterwards.
 */
#include "report/dated_title.h"

#include "interp/variables.h"
#include "output/html.h"
#include "output/writer.h"
#include "report/html_table.h"
#include "report/page.h"
#include "session/language.h"
#include "session/messages.h"
#include "session/text.h"

#include <algorithm>

namespace qorbel {
namespace {

constexpr std::string_view kTitleDateFormat = "Dy Mon DD";

/// A page label, split at the token that stands for the number: &P, perhaps with a digit that gives its width.
struct PageLabel {
    std::string_view before;
    bool numbered = false;
    std::size_t numberWidth = 0;
    std::string_view after{};
};

// Page &P4 of splits into the text before the token, a width of 4 and the text after the digit.
// Only one digit is taken, so &P12 means a width of 1 followed by the text 2, while &P0 shows no
// number. An &P anywhere wins over an &p, even an earlier one.
PageLabel splitPageLabel(std::string_view text) {
    constexpr std::size_t kTokenLength = 2;
    std::size_t token = text.find("&P");
    if (token == std::string_view::npos)
        token = text.find("&p");
    if (token == std::string_view::npos)
        return {text};

    PageLabel label{.before = text.substr(0, token), .numbered = true, .after = text.substr(token + kTokenLength)};
    if (!label.after.empty() && isDigit(label.after.front())) {
        label.numberWidth = static_cast<std::size_t>(label.after.front() - '0');
        label.numbered = label.numberWidth > 0;
        label.after.remove_prefix(1);
    }
    return label;
}

std::optional<Text> userDefinedText(SessionContext& session, std::string_view name) {
    const SubstVariable* variable = substFindDefine(session, name);
    // A variable marked autoRefresh does not count as defined by the user, so the default is
    // shown.
    return variable && !variable->autoRefresh ? substValueText(session, *variable) : std::nullopt;
}

Text dateText(SessionContext& session) {
    PageState& page = *session.page;
    // The date is taken on page 1 and kept, so later pages show the same one even past midnight.
    // If formatting failed, the text is empty and the next title tries again.
    if (page.pno == 1 || page.titleDate.empty())
        page.titleDate = strFormatCurrentDate(session, kTitleDateFormat).value_or(Text(session.memory));
    return userDefinedText(session, "_DATE").value_or(page.titleDate);
}

Text pageText(SessionContext& session) {
    const Text source = userDefinedText(session, "_PAGE").value_or(msgFormat(session, msg::pageLabel));
    const PageLabel label = splitPageLabel(source);
    const Text number = label.numbered ? strFormat(session.memory, "%d", session.page->pno) : Text(session.memory);
    Text text(label.before, session.memory);
    if (htmlIsTable(session))
        return text.append(number);
    // With a width of 4, page 7 gets three blanks before it, while page 12345 widens the field to
    // 5 and is not cut.
    strAppendField(text, number, std::max(label.numberWidth, number.size()), Alignment::Right);
    return text.append(label.after);
}

void printPlainTitle(SessionContext& session, const TitleRecord& title, QueryReport& report) {
    const std::size_t linesize = session.settings.linesize;
    Text right = pageText(session);
    // A label wider than the line is dropped; otherwise linesize less its width would wrap round
    // to a huge unsigned number.
    if (kvxNlsWidth(right) > linesize)
        right.clear();
    Text line(session.memory);
    strAppendField(line, dateText(session), linesize - kvxNlsWidth(right));
    outPrintLine(session, line.append(right));
    --session.page->linesLeft;

    ttlPrintPageTitle(session, title, report);
    outWrite(session, OutputStream::Normal, "\n");
    --session.page->linesLeft;
}

void printHtmlCell(SessionContext& session, std::string_view text) {
    htmlOpenTag(session, HtmlTag::Td);
    outPrintLine(session, text);
    htmlCloseTag(session, HtmlTag::Td);
}

void printHtmlTitle(SessionContext& session, const TitleRecord& title, QueryReport& report) {
    htmlEndReportTable(session);
    htmlOpenTag(session, HtmlTag::Paragraph);
    ttlOpenTitleTable(session);
    htmlOpenTag(session, HtmlTag::Tr);
    printHtmlCell(session, dateText(session));
    ttlPrintPageTitle(session, title, report);
    printHtmlCell(session, pageText(session));
    htmlCloseTag(session, HtmlTag::Tr);
    --session.page->htmlLinesLeft;

    ttlCloseTable(session);
    // The report's table was ended above, so its next row starts a new one, which
    // printHeadingRowIfDue heads again when headings are on.
    session.markup->headingsNeeded = true;
}

} // namespace

void ttlPrintDatedTitle(SessionContext& session, const TitleRecord& title, QueryReport& report) {
    if (htmlIsTable(session))
        printHtmlTitle(session, title, report);
    else
        printPlainTitle(session, title, report);
}

} // namespace qorbel
