#include "report/title_clauses.h"

#include "db/typed_value.h"
#include "interp/dispatcher.h"
#include "interp/scanner.h"
#include "interp/variables.h"
#include "kvx/scope.h"
#include "output/html.h"
#include "report/html_table.h"
#include "report/page.h"
#include "report/title_line.h"
#include "session/messages.h"

#include <algorithm>

namespace qorbel {
namespace {

constexpr std::size_t kMaxTextLength = 240;
constexpr std::size_t kMaxFormatLength = 99;
constexpr std::int32_t kMaxSkipWithoutPages = 1024;
constexpr std::int32_t kMaxCount = INT16_MAX;
constexpr std::size_t kCellsPerRow = 3;

/// One pass over a title's clauses.
struct TitlePass {
    SessionContext& session;
    std::string_view text; ///< what is left to read
    QueryReport* report;   ///< null when the lines are only counted
    TitleSegmentSet line{session.memory, session.settings.linesize, htmlIsTable(session)};
    Text format{session.memory};
    TitleStyle style{};
    std::int32_t lineTotal = 0;
};

void printDecorations(TitlePass& pass) {
    TitleSegment& rows = pass.line.left;
    const auto print = [&](const Text& row) { rptPrintLine(pass.session, *pass.report, row, 0); };
    print(rows.text);
    if (pass.style.bold) {
        print(rows.boldRow);
        print(rows.boldRow);
    }
    if (pass.style.underline)
        print(rows.underlineRow);
    rows.text.clear();
}

void printTextLines(TitlePass& pass, std::int32_t lines) {
    if (pass.style.bold || pass.style.underline)
        printDecorations(pass);
    pass.session.page->headingsDue = false;
    rptPrintLine(pass.session, *pass.report, pass.line.left.text, lines == 0 ? 0 : 1);
    for (; lines > 1; --lines)
        rptPrintLine(pass.session, *pass.report, "");
}

void printCell(TitlePass& pass, const TitleSegment& segment) {
    SessionContext& session = pass.session;
    if (!segment.used)
        return htmlWriteEmptyCells(session, 1);
    const bool centred = &segment == &pass.line.center;
    htmlOpenUnlessOpen(session, HtmlTag::Td);
    if (centred)
        htmlOpenTag(session, HtmlTag::Center);
    rptPrintLine(session, *pass.report, segment.text);
    if (centred)
        htmlCloseTag(session, HtmlTag::Center);
    htmlCloseTag(session, HtmlTag::Td);
}

/// The line as a table row. The gap between rows stands for one blank line, and empty rows for the others.
void ttlFlushLine(TitlePass& pass, std::int32_t lines) {
    SessionContext& session = pass.session;
    const TitleSegmentSet& line = pass.line;
    session.page->headingsDue = false;
    htmlOpenUnlessOpen(session, HtmlTag::Tr);
    htmlOpenUnlessOpen(session, HtmlTag::Td);
    if (line.left.used || line.center.used || line.right.used) {
        for (const TitleSegment* segment : {&line.left, &line.center, &line.right})
            printCell(pass, *segment);
    }
    htmlCloseIfOpen(session, HtmlTag::Td);
    htmlCloseIfOpen(session, HtmlTag::Tr);
    for (; lines > 2; --lines) {
        htmlOpenTag(session, HtmlTag::Tr);
        htmlWriteEmptyCells(session, kCellsPerRow);
        htmlCloseTag(session, HtmlTag::Tr);
    }
}

/// Ends the line and moves `lines` down. The line is printed even when that is no way down, so it always counts.
bool endLine(TitlePass& pass, std::int32_t lines) {
    ttlCopySegments(pass.line);
    if (pass.report != nullptr && pass.line.asTable)
        ttlFlushLine(pass, lines);
    else if (pass.report != nullptr)
        printTextLines(pass, lines);
    ttlClearLine(pass.line);
    pass.lineTotal += std::max(lines, 1);
    return true;
}

bool place(TitlePass& pass, std::string_view text) {
    if (ttlPlaceSegment(pass.line, text, pass.style))
        return true;
    msgInfo(pass.session, msg::titleDoesNotFit);
    return false;
}

bool placeVariable(TitlePass& pass, const SubstVariable& variable, std::string_view name) {
    const std::optional<std::size_t> width = fmtVariableDisplayWidth(pass.session, variable, pass.format);
    if (!width) {
        msgError(pass.session, msg::variableNotPrintable, name);
        return true;
    }
    Text field(pass.session.memory);
    dbFormatTypedValue(pass.session, variable, field, pass.format, std::min(*width, kMaxTextLength));
    return place(pass, field);
}

bool placeText(TitlePass& pass) {
    const std::optional<Text> text = lexReadTextArgument(pass.session, pass.text, kMaxTextLength);
    return text && place(pass, *text);
}

std::int32_t linesLeft(const TitlePass& pass) {
    return pass.line.asTable ? pass.session.page->htmlLinesLeft : pass.session.page->linesLeft;
}

std::int32_t pagesize(const TitlePass& pass) {
    return static_cast<std::int32_t>(pass.session.settings.pagesize);
}

/// The digits that may follow SKIP and LINE.
std::optional<std::int32_t> readLineCount(std::string_view& text) {
    text = strSkipSpaces(text);
    if (text.empty() || !isDigit(text.front()))
        return std::nullopt;
    const LeadingInteger count = strLeadingInteger(text);
    text.remove_prefix(count.length);
    return std::min(count.value, kMaxCount);
}

/// The number behind COL and TAB. Of a word that is no number only the first character is passed over.
std::optional<std::int32_t> readColumnCount(std::string_view& text) {
    if (const std::optional<std::int32_t> count = strTakeIntegerWord(text))
        return std::min(*count, kMaxCount);
    text = strSkipSpaces(text);
    text.remove_prefix(kvxNlsFirstChars(text, 1).size());
    return std::nullopt;
}

bool pageClause(TitlePass& pass) {
    return endLine(pass, linesLeft(pass));
}

bool skipClause(TitlePass& pass) {
    const std::int32_t limit = pagesize(pass) > 0 ? pagesize(pass) : kMaxSkipWithoutPages;
    return endLine(pass, std::min(readLineCount(pass.text).value_or(1), limit));
}

bool lineClause(TitlePass& pass) {
    const std::optional<std::int32_t> line = readLineCount(pass.text);
    return endLine(pass, line ? *line - pagesize(pass) + linesLeft(pass) : 0);
}

bool colClause(TitlePass& pass) {
    if (strLeadingInteger(strSkipSpaces(pass.text)).value <= 0)
        return msgError(pass.session, msg::badValueFor, "column");
    ttlCopySegments(pass.line);
    if (const std::optional<std::int32_t> column = readColumnCount(pass.text))
        ttlMoveToColumn(pass.line, static_cast<std::size_t>(*column));
    return true;
}

bool tabClause(TitlePass& pass) {
    if (const std::optional<std::int32_t> columns = readColumnCount(pass.text))
        ttlMoveBy(pass.line, *columns);
    return true;
}

template <TitlePart Part>
bool partClause(TitlePass& pass) {
    ttlStartPart(pass.line, Part);
    return true;
}

template <bool TitleStyle::*Style>
bool styleClause(TitlePass& pass) {
    pass.style.*Style = true;
    return true;
}

/// A number model is not checked here, but when a number meets it.
bool formatClause(TitlePass& pass) {
    const std::optional<Text> model = lexReadTextArgument(pass.session, pass.text, kMaxFormatLength);
    pass.format = model.value_or(Text(pass.session.memory));
    const bool lacksWidth =
        lexHasPrefixNoCase(pass.format, "a") && lexTextToInteger(std::string_view(pass.format).substr(1)) == 0;
    if (!model || lacksWidth) {
        msgError(pass.session, msg::badFormat, pass.format);
        pass.format.clear();
    }
    return true;
}

bool wrapClause(TitlePass& pass) {
    msgInfo(pass.session, msg::titleWrapIgnored);
    return true;
}

bool questionMarkClause(TitlePass& pass) {
    cmdReportInvalidOption(pass.session);
    return true;
}

/// Each returns false, after a message, when it makes the title invalid.
constexpr KeywordValueEntry<bool (*)(TitlePass&)> kTitleClauses[] = {
    {"page", 1, pageClause},
    {"skip", 1, skipClause},
    {"line", kWholeWord, lineClause},
    {"col", 3, colClause},
    {"tab", kWholeWord, tabClause},
    {"left", 2, partClause<TitlePart::Left>},
    {"right", 1, partClause<TitlePart::Right>},
    {"center", 2, partClause<TitlePart::Center>},
    {"bold", kWholeWord, styleClause<&TitleStyle::bold>},
    {"underline", 2, styleClause<&TitleStyle::underline>},
    {"format", kWholeWord, formatClause},
    {"wrap", 1, wrapClause},
    {"?", kWholeWord, questionMarkClause},
};

/// A variable comes first, so one that is named like a keyword is printed and not obeyed. A word such as page_total
/// is no keyword either, or a variable that the query has yet to define would end the page.
bool runClause(TitlePass& pass) {
    std::string_view behindName = pass.text;
    const Text name = substScanName(pass.session, behindName);
    if (const SubstVariable* variable = name.empty() ? nullptr : substFindVariable(pass.session, name)) {
        pass.text = behindName;
        return placeVariable(pass, *variable, name);
    }
    std::string_view behindKeyword = pass.text;
    const auto* clause = lexMatchKeyword(behindKeyword, kTitleClauses);
    if (clause == nullptr || behindKeyword.starts_with('_'))
        return placeText(pass);
    pass.text = behindKeyword;
    return clause->value(pass);
}

/// Passes over blanks and commas. False at the end of the text.
bool findClause(std::string_view& text) {
    while (!text.empty() && (isSpace(text.front()) || text.front() == ','))
        text.remove_prefix(1);
    return !text.empty();
}

/// The number of lines of a valid title. The lines before an invalid clause stay printed.
std::optional<std::int32_t> ttlFormatTitle(SessionContext& session, std::string_view clauses, QueryReport* report) {
    TitlePass pass{session, clauses, report};
    while (findClause(pass.text)) {
        if (!runClause(pass))
            return std::nullopt;
    }
    if (pass.line.hasText)
        endLine(pass, 1);
    return pass.lineTotal;
}

void printAsTable(SessionContext& session, std::string_view clauses, QueryReport& report) {
    // A report footer that needs a new page gets it now: a page break between its cells would tear its table apart.
    rptReserveLines(session, report, 1);
    const ScopedValue guard(session.page->pageChangeGuard, true);

    if (ttlCloseTable(session))
        session.markup->headingsNeeded = true;
    htmlOpenTag(session, HtmlTag::Paragraph);
    ttlOpenTitleTable(session);

    const bool valid = ttlFormatTitle(session, clauses, &report).has_value();

    if (ttlCloseTable(session) && !valid)
        htmlOpenTag(session, HtmlTag::Paragraph);
    if (!valid)
        htmlOpenTag(session, HtmlTag::Paragraph);
    // The next row opens the report's table again.
    session.markup->headingsNeeded = true;
}

} // namespace

std::int32_t ttlCheckTitle(SessionContext& session, std::string_view clauses) {
    return ttlFormatTitle(session, clauses, nullptr).value_or(0);
}

void ttlPrintTitleSpec(SessionContext& session, std::string_view clauses, QueryReport& report) {
    if (htmlIsTable(session))
        printAsTable(session, clauses, report);
    else
        ttlFormatTitle(session, clauses, &report);
}

} // namespace qorbel
