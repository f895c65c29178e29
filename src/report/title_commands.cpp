/*
 * Turns the arguments of four commands into the title records in session.titles. Page titles share
 * one parser and report titles another; both show the title when no argument is given, and try ON
 * and OFF before they read a definition. A clause list is stored as typed, once a trial pass has
 * counted its lines.
 */
#include "report/titles.h"

#include "interp/scanner.h"
#include "report/title_clauses.h"
#include "sysvar/sysvar.h"

#include <algorithm>

namespace qorbel {
namespace {

/// Handles a text that is just ON or OFF. False for any other.
bool switchTitle(TitleRecord& title, std::string_view args) {
    const bool on = lexEqualNoCase(args, "on");
    if (!on && !lexEqualNoCase(args, "off"))
        return false;
    title.on = on;
    return true;
}

bool defineClauses(SessionContext& session, TitleRecord& title, std::string_view clauses) {
    // The trial pass prints nothing. It gives 0 for an invalid list and for one that makes no
    // line, such as LEFT BOLD, and the old text then stays.
    const std::int32_t lineCount = ttlCheckTitle(session, clauses);
    if (lineCount == 0)
        return false;
    title.text = clauses;
    title.lineCount = lineCount;
    title.oldStyle = false;
    title.on = true;
    return true;
}

void defineOldStyle(TitleRecord& title, Text text, char separator) {
    // Counted before the move takes the text away. With | as the separator, Sales|2024 gives 1 + 1
    // = 2 lines.
    title.lineCount = static_cast<std::int32_t>(std::ranges::count(text, separator)) + 1;
    title.text = std::move(text);
    // Kept with the title, so a later change of HEADSEP does not move its line breaks.
    title.separator = separator;
    title.oldStyle = true;
    title.on = true;
}

bool ttlParseCommand(SessionContext& session, TitleRecord& title, std::string_view command, std::string_view args) {
    if (args.empty())
        return cmdShow(session, command);
    if (lexEqualNoCase(args, "erase")) {
        title.text.clear();
        return true;
    }
    if (switchTitle(title, args)) {
        title.oldStyle = title.oldStyle || (title.on && title.text.empty());
        return true;
    }
    std::string_view rest = args;
    std::optional<Text> first = lexReadTextArgument(session, rest, kAnyLength);
    if (!first)
        return false;
    // One argument alone is an old-style text. With more behind it, the whole of args is the
    // clause list, first word included.
    if (!strSkipSpaces(rest).empty())
        return defineClauses(session, title, args);
    defineOldStyle(title, std::move(*first), session.settings.headsep);
    return true;
}

bool parseReportTitle(SessionContext& session, TitleRecord& title, std::string_view command, std::string_view args) {
    if (args.empty())
        return cmdShow(session, command);
    if (switchTitle(title, args))
        return true;
    // Assigned either way, so a definition without PAGE clears the flag of an earlier one.
    title.page = lexEqualNoCase(strFirstWord(args), "page");
    if (title.page) {
        title.on = true;
        args = strSkipSpaces(strSkipWord(args));
    }
    return defineClauses(session, title, args);
}

} // namespace

bool cmdTtitle(SessionContext& session, std::string_view args) {
    return ttlParseCommand(session, session.titles->ttitle, "ttitle", strTrim(args));
}

bool cmdBtitle(SessionContext& session, std::string_view args) {
    return ttlParseCommand(session, session.titles->btitle, "btitle", strTrim(args));
}

bool cmdRepheader(SessionContext& session, std::string_view args) {
    return parseReportTitle(session, session.titles->repheader, "repheader", strTrim(args));
}

bool cmdRepfooter(SessionContext& session, std::string_view args) {
    return parseReportTitle(session, session.titles->repfooter, "repfooter", strTrim(args));
}

} // namespace qorbel
