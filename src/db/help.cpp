#include "db/help.h"

#include "db/connection.h"
#include "db/internal.h"
#include "kvx/own_statements.h"
#include "kvx/scope.h"
#include "output/html.h"
#include "output/writer.h"
#include "report/page.h"
#include "session/messages.h"
#include "session/text.h"

namespace qorbel {
namespace {

/// The LIKE pattern for the words typed: "arch l" gives "ARCH% L%".
Text topicPattern(std::string_view words, Memory memory) {
    Text pattern(memory);
    while (!(words = strSkipSpaces(words)).empty()) {
        pattern.append(pattern.empty() ? "" : " ").append(strFirstWord(words)).append("%");
        words = strSkipWord(words);
    }
    return strUpper(pattern.empty() ? std::string_view("HELP") : pattern, memory);
}

/// Help is laid out with blanks, so in HTML it is preformatted text.
void openPreformatted(SessionContext& session) {
    if (htmlIsOn(session))
        htmlOpenUnlessOpen(session, HtmlTag::Pre);
}

bool dbPrintHelpRow(SessionContext& session, std::string_view line, std::uint32_t& linesPrinted) {
    openPreformatted(session);
    if (sesInterrupted(session))
        return false;
    ++linesPrinted;
    if (session.settings.pagesize != 0 && linesPrinted % session.settings.pagesize == 0)
        rptPagePause(session);
    outWrite(session, OutputStream::Help, "%s\n", line);
    return true;
}

bool printTopics(SessionContext& session, std::string_view pattern) {
    const ScopedValue noTabs(session.settings.tab, false);
    std::uint32_t linesPrinted = 0;
    const auto printRow = [&](InternalRow row) { return dbPrintHelpRow(session, row[0].bytes, linesPrinted); };
    if (!dbExecInternalStatement(session, {.text = own::kHelp, .binds = {{":1", pattern}}, .onRow = printRow}))
        return msgError(session, msg::helpUnavailable);

    openPreformatted(session);
    if (linesPrinted == 0)
        return msgError(session, msg::noHelpForTopic);
    outWrite(session, OutputStream::Help, "\n");
    return true;
}

} // namespace

bool cmdHelp(SessionContext& session, std::string_view args) {
    if (!connIsConnected(session)) {
        msgInfo(session, msg::helpNeedsConnection);
        msgInfo(session, msg::helpConnectEmbedded);
        msgInfo(session, msg::helpConnectServer);
        msgInfo(session, msg::helpThenIndex);
        return false;
    }
    const bool printed = printTopics(session, topicPattern(args, session.memory));
    if (htmlIsOn(session))
        htmlCloseIfOpen(session, HtmlTag::Pre);
    return printed;
}

} // namespace qorbel
