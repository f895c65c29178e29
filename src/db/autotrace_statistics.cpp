// AUTOTRACE STATISTICS: the session's counters, read before and after a statement.
//
// The client layer leaves these queries out of its counts, so they run in the user's own session.
#include "db/autotrace_parts.h"
#include "db/internal.h"
#include "kvx/own_statements.h"
#include "output/html.h"
#include "output/writer.h"
#include "session/text.h"

#include <charconv>

namespace qorbel {
namespace {

constexpr std::size_t kMostStatistics = 10;

/// Runs a query on the statistics. A server error is only named, but counts for WHENEVER SQLERROR.
bool readStatistics(SessionContext& session, InternalStatement query) {
    query.quiet = true;
    const InternalResult result = dbExecInternalStatement(session, query);
    if (result.errorCode != 0) {
        msgPrint(session, MessageKind::Warning, msg::statisticsQueryFailed, result.errorCode);
        msgRunWheneverAction(session, WheneverKind::SqlError);
    }
    return result.ok;
}

/// Lists the statistics that the server keeps, and makes the query for their values.
bool readStatisticList(SessionContext& session, AutotraceStatistics& statistics) {
    Text numbers(session.memory);
    const auto addStatistic = [&](InternalRow row) {
        numbers.append(numbers.empty() ? "" : ",").append(row[0].bytes);
        statistics.statisticList.push_back({Text(row[1].bytes, session.memory)});
        return statistics.statisticList.size() <= kMostStatistics;
    };
    if (!readStatistics(session, {.text = own::kStatisticNames, .onRow = addStatistic}) || numbers.empty())
        return false;
    statistics.valueQuery = strFormat(session.memory, own::kStatisticValues, numbers);
    return true;
}

/// Reads the value of every statistic into its `snapshot` field.
bool takeSnapshot(SessionContext& session, AutotraceStatistics& statistics, std::int64_t TracedStatistic::*snapshot) {
    auto next = statistics.statisticList.begin();
    const auto end = statistics.statisticList.end();
    const auto storeValue = [&](InternalRow row) {
        const std::string_view digits = row[0].bytes;
        return next != end && std::from_chars(digits.begin(), digits.end(), (*next++).*snapshot).ec == std::errc{};
    };
    return readStatistics(session,
                          {.text = statistics.valueQuery, .binds = {{":1", statistics.sid}}, .onRow = storeValue}) &&
           next == end;
}

Text countText(std::int64_t count, Memory memory) {
    return strFormat(memory, "%11d", count);
}

void printCountLine(SessionContext& session, std::int64_t count, std::string_view name) {
    atrPrintLine(session, countText(count, session.memory).append("  ").append(name));
}

void printLines(SessionContext& session, const AutotraceStatistics& statistics) {
    if (htmlIsOn(session))
        htmlOpenUnlessOpen(session, HtmlTag::Pre);
    for (const TracedStatistic& statistic : statistics.statisticList)
        printCountLine(session, statistic.after - statistic.before, statistic.name);
    if (htmlIsOn(session))
        htmlCloseTag(session, HtmlTag::Pre);
}

void printCell(SessionContext& session, std::string_view text) {
    htmlOpenTag(session, HtmlTag::Td);
    outPrintLine(session, text);
    htmlCloseTag(session, HtmlTag::Td);
}

void printTable(SessionContext& session, const AutotraceStatistics& statistics) {
    session.markup->tagOpen.titleTable = true;
    htmlOpenUnlessOpen(session, HtmlTag::Table);
    for (const TracedStatistic& statistic : statistics.statisticList) {
        htmlOpenTag(session, HtmlTag::Tr);
        printCell(session, countText(statistic.after - statistic.before, session.memory));
        printCell(session, statistic.name);
        htmlCloseTag(session, HtmlTag::Tr);
    }
    htmlCloseTag(session, HtmlTag::Table);
    session.markup->tagOpen.titleTable = false;
    htmlOpenTag(session, HtmlTag::Paragraph);
}

} // namespace

Owned<AutotraceStatistics> atrEnableStatistics(SessionContext& session) {
    std::optional<Text> sid = atrRunQuery(session, own::kTraceSid);
    if (!sid) {
        msgError(session, msg::statisticsUnreadable);
        return nullptr;
    }
    auto statistics = memNew<AutotraceStatistics>(session.memory, session.memory, std::move(*sid));
    return readStatisticList(session, *statistics) ? std::move(statistics) : nullptr;
}

bool atrTakeStatsBefore(SessionContext& session, AutotraceStatistics& statistics) {
    return atrCheckFlagger(session) && takeSnapshot(session, statistics, &TracedStatistic::before);
}

bool atrTakeStatsAfter(SessionContext& session, AutotraceStatistics& statistics, std::uint64_t rowsProcessed) {
    statistics.rowsProcessed = rowsProcessed;
    return takeSnapshot(session, statistics, &TracedStatistic::after);
}

void atrPrintStatistics(SessionContext& session, const AutotraceStatistics& statistics) {
    atrPrintHeading(session, msg::statisticsHeading);
    if (htmlIsOn(session) && !session.markup->preformat)
        printTable(session, statistics);
    else
        printLines(session, statistics);
    printCountLine(session, static_cast<std::int64_t>(statistics.rowsProcessed), "rows processed");
    htmlOpenTag(session, HtmlTag::Paragraph);
    outWrite(session, OutputStream::Normal, "\n");
}

} // namespace qorbel
