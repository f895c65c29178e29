// From the SQL buffer to the statement that is sent.
#include "db/autotrace.h"
#include "db/bind_variables.h"
#include "db/connection.h"
#include "db/execution.h"
#include "db/xquery.h"
#include "interp/buffer.h"
#include "interp/restrictions.h"
#include "interp/scanner.h"
#include "interp/substitution.h"
#include "interp/timing.h"
#include "output/writer.h"
#include "session/messages.h"
#include "session/version.h"

namespace qorbel {
namespace {

/// The most bytes that substitution may make of one line.
constexpr std::size_t kExpandedLineLimit = 3000;

void applySqlCase(const SessionContext& session, Text& text, std::size_t from) {
    const SqlCase sqlcase = session.settings.sqlcase;
    if (sqlcase != SqlCase::Mixed)
        kvxNlsStrConvCase(text.data() + from, text.size() - from,
                          sqlcase == SqlCase::Upper ? LetterCase::Upper : LetterCase::Lower);
}

/// Appends one line as it is to be sent. False when the statement must not run.
bool appendExpandedLine(SessionContext& session, std::string_view line, std::size_t number, Text& text) {
    const std::size_t start = text.size();
    Expansion expansion = Expansion::Copied;
    if (substMayChange(session, line))
        expansion = substExpandLine(session, line, text, kExpandedLineLimit);
    else
        text.append(line);

    if (expansion == Expansion::Overflow)
        return msgError(session, msg::substitutionTooLong, kExpandedLineLimit, number);
    if (expansion == Expansion::Abandoned || sesInterrupted(session))
        return false;
    applySqlCase(session, text, start);
    if (expansion == Expansion::Substituted && session.settings.verify) {
        msgInfo(session, msg::verifyOldLine, number, line);
        msgInfo(session, msg::verifyNewLine, number, std::string_view(text).substr(start));
    }
    return true;
}

std::optional<Text> expandBuffer(SessionContext& session, const BufferRecord& buffer) {
    Text text(session.memory);
    text.reserve(buffer.text.size());
    for (std::size_t number = 1; number <= bufLineCount(buffer); ++number) {
        if (number > 1)
            text += '\n';
        if (!appendExpandedLine(session, bufLine(buffer, number), number, text))
            return std::nullopt;
    }
    return text;
}

bool isXquery(std::string_view text) {
    text = strSkipSpaces(text);
    return !text.empty() && asciiLower(text.front()) == 'x' && lexEqualNoCase(lexNextToken(text), "xquery");
}

bool runTimedAndTraced(SessionContext& session, StatementKind kind, std::string_view text) {
    const bool timed = session.settings.timing;
    if (timed)
        cmdTiming(session, "START");
    session.autotrace->tracing = false;
    bool succeeded = false;
    {
        StatementRecord statement{.kind = kind, .text = text, .bindCallback = bindBindStatement};
        succeeded = dbExecuteStatement(session, statement);
    }
    if (timed)
        cmdTiming(session, "STOP");
    if (succeeded && atrIsOn(session) && session.autotrace->tracing)
        atrReportStatement(session);
    return succeeded;
}

} // namespace

bool dbRunSqlBuffer(SessionContext& session) {
    if (!requireConnection(session))
        return false;
    const BufferRecord& buffer = bufSelectSql(session);
    if (bufText(buffer).empty())
        return true;

    const std::optional<Text> text = expandBuffer(session, buffer);
    if (!text || !cmdCheckAllowed(session, *text))
        return false;
    // The statement may take long, and whoever follows the output should see which one it is.
    if (session.settings.flush)
        outFlush(session);
    if (!isXquery(*text))
        return runTimedAndTraced(session, StatementKind::SqlBuffer, *text);
    if (!sysvVersionAtLeast(session, {10, 2}))
        return msgError(session, msg::serverTooOld);
    return runTimedAndTraced(session, StatementKind::Xquery, xqBuildQuery(session, *text));
}

} // namespace qorbel
