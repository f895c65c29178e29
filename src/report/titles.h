// The titles of pages and reports: TTITLE, BTITLE, REPHEADER and REPFOOTER.
#pragma once

#include "session/context.h"

#include <cstdint>
#include <string_view>

namespace qorbel {

struct QueryReport;

/// One title. An old-style title is a plain text, printed centred; any other is a list of clauses, kept as typed.
struct TitleRecord {
    Text text;
    bool on = false;
    bool oldStyle = false;
    bool page = false;          ///< a report header or footer that stands on a page of its own
    char separator = '\0';      ///< splits an old-style text into lines
    std::int32_t lineCount = 0; ///< the page lines that the title takes
};

struct TitleSet {
    Memory memory;
    TitleRecord ttitle{Text(memory)};
    TitleRecord btitle{Text(memory)};
    TitleRecord repheader{Text(memory)};
    TitleRecord repfooter{Text(memory)};
};

/// TTITLE and BTITLE [ON | OFF | ERASE | text | clause ...]: show, switch or define the top and the bottom title.
bool cmdTtitle(SessionContext& session, std::string_view args);
bool cmdBtitle(SessionContext& session, std::string_view args);

/// REPHEADER and REPFOOTER [ON | OFF | [PAGE] clause ...]: the same for the first and last lines of a report.
bool cmdRepheader(SessionContext& session, std::string_view args);
bool cmdRepfooter(SessionContext& session, std::string_view args);

/// Prints a top or bottom title where the page stands. A title without text shows the start of the query.
void ttlPrintPageTitle(SessionContext& session, const TitleRecord& title, QueryReport& report);

/// Ends the page with the bottom title, if there is one, after the blank lines that take it to the foot.
void ttlPrintBottomTitle(SessionContext& session, QueryReport& report);

/// Prints a report header or footer; an empty line when it has no text.
void ttlPrintReportTitle(SessionContext& session, const TitleRecord& title, QueryReport& report);

} // namespace qorbel
