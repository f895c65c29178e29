/*
 * Answers statements that are recognized by their text, in the same way for whichever driver the
 * link has. answerShared tries its tables in turn: functions that build an Outcome, queries that
 * get no rows, and features that are refused. What is left goes to the dictionary answers, or to
 * alterSession if it is an ALTER SESSION. The plan functions share link.plans, where explainPlan
 * stores the lines of a plan under a name and the others find them by the first bind.
 */
#include "kvx/shared_answers.h"

#include "kvx/dictionary_answers.h"
#include "kvx/help_topics.h"
#include "kvx/own_answers.h"
#include "kvx/session_language.h"

#include <algorithm>
#include <charconv>

namespace qorbel {
namespace {

/// By statistic number, from 1.
constexpr std::string_view kStatisticLabels[] = {
    "recursive calls",
    "db block gets",
    "consistent gets",
    "physical reads",
    "redo size",
    "bytes sent via Wirel to client",
    "bytes received via Wirel from client",
    "Wirel roundtrips to/from client",
    "sorts (memory)",
    "sorts (disk)",
};

std::unique_ptr<StoredRows> makeRows(std::vector<KvxColumn> columns) {
    return std::make_unique<StoredRows>(std::move(columns));
}

Outcome printVariable(Link&, const OwnCall& call) {
    const Parameter& variable = call.request.parameter(call.parts[0]);
    // A limit in characters goes before one in bytes; a numeric variable gets size 0 whatever its
    // limits are.
    const std::uint32_t size = variable.maxChars != 0 ? variable.maxChars : variable.maxBytes;
    auto rows = makeRows({{std::string(call.parts[1]), variable.type, kvxIsNumeric(variable.type) ? 0 : size}});
    rows->add({variable.value});
    return Outcome::of(std::move(rows));
}

Outcome enableOutput(Link& link, const OwnCall& call) {
    std::size_t limit = 0; // NULL is no number, and leaves it without a limit.
    std::from_chars(call.parts[0].begin(), call.parts[0].end(), limit);
    link.context.output.enable(limit);
    return {};
}

Outcome disableOutput(Link& link, const OwnCall&) {
    link.context.output.disable();
    return {};
}

Outcome help(Link&, const OwnCall& call) {
    return Outcome::of(readHelpTopics(call.firstBind()));
}

Outcome traceProbe(Link&, const OwnCall&) {
    return oneValue("DECODE", KvxType::Number, "1");
}

Outcome sessionId(Link&, const OwnCall& call) {
    return oneValue("SID", KvxType::Number, std::to_string(call.driver.sessionId()));
}

Outcome statisticNames(Link&, const OwnCall& call) {
    auto rows = makeRows({{"S", KvxType::Number}, {"NAME"}});
    for (const StatisticValue& value : call.driver.statistics()) {
        const auto number = static_cast<std::size_t>(value.statistic);
        // Labels are found by position: statistic 5 is at index 4, "redo size". A statistic's
        // number must therefore lie between 1 and the length of the table.
        rows->add({std::to_string(number), kStatisticLabels[number - 1]});
    }
    return Outcome::of(std::move(rows));
}

Outcome statisticValues(Link&, const OwnCall& call) {
    // With a comma at both ends, each number is sought whole: "3,10" becomes ",3,10,", where
    // ",10," is found but ",1," is not. The rows come in the driver's order, not in that of the
    // list.
    const std::string wanted = "," + std::string(call.parts[0]) + ",";
    auto rows = makeRows({{"VALUE", KvxType::Number}});
    for (const StatisticValue& value : call.driver.statistics()) {
        if (wanted.find("," + std::to_string(static_cast<int>(value.statistic)) + ",") != std::string::npos)
            rows->add({std::to_string(value.total)});
    }
    return Outcome::of(std::move(rows));
}

Outcome explainPlan(Link& link, const OwnCall& call) {
    const ScannedSql traced = scanSql(call.parts[1], call.driver.dialect());
    // The right side is evaluated first, so when explain throws, no empty plan is left behind and
    // an earlier one of this name stays.
    link.plans[std::string(call.parts[0])] = call.driver.explain({traced, call.request.parameters});
    return {};
}

std::span<const std::string> planLines(const Link& link, const OwnCall& call) {
    const auto plan = link.plans.find(call.firstBind());
    // An unknown name gives no lines rather than a failure. The span points into link.plans, so it
    // must not outlive the entry.
    return plan == link.plans.end() ? std::span<const std::string>() : plan->second;
}

Outcome deletePlan(Link& link, const OwnCall& call) {
    // Counted before the erase, which destroys the lines that the span refers to.
    const std::size_t lines = planLines(link, call).size();
    link.plans.erase(std::string(call.firstBind()));
    return {lines};
}

Outcome displayPlan(Link& link, const OwnCall& call) {
    auto rows = makeRows({{"PLAN_TABLE_OUTPUT"}});
    for (const std::string& line : planLines(link, call))
        rows->add({line});
    return Outcome::of(std::move(rows));
}

std::size_t indentOf(std::string_view line) {
    // A line of nothing but blanks gives npos, which min turns into its full length.
    return std::min(line.find_first_not_of(' '), line.size());
}

/// A plan line for HTML output that maps no entities.
std::string planLineAsHtml(std::string_view line) {
    std::string html;
    for (std::size_t blank = 0; blank < indentOf(line); ++blank)
        html += "&nbsp;\n";
    for (const char byte : line.substr(indentOf(line))) {
        // These three become numeric references made from their character codes, such as 60 for
        // the less-than sign; other bytes pass unchanged.
        if (byte == '<' || byte == '>' || byte == '&')
            html += "&#" + std::to_string(byte) + ";";
        else
            html += byte;
    }
    return html;
}

/// The plan as numbered steps. The parent of a step is the nearest one above it that is indented less.
Outcome planTree(Link& link, const OwnCall& call) {
    auto rows = makeRows({{"ID_QRBL_EXP", KvxType::Number},
                          {"PARENT_ID_QRBL_EXP", KvxType::Number},
                          {"PLAN_QRBL_EXP"},
                          {"OBJECT_NODE_QRBL_EXP"}});
    const std::span<const std::string> lines = planLines(link, call);
    for (std::size_t step = 0; step < lines.size(); ++step) {
        std::optional<std::string> parent;
        // The search goes upward from the line just above, and a step without a parent gets NULL.
        // With indents 0, 2, 4, 2 the last step passes over the 4 and the 2, and its parent is
        // step 0.
        for (std::size_t above = step; above-- > 0 && !parent;) {
            if (indentOf(lines[above]) < indentOf(lines[step]))
                parent = std::to_string(above);
        }
        const std::string text = call.parts[0] == own::kPlanHtmlIndent ? planLineAsHtml(lines[step]) : lines[step];
        rows->add({std::to_string(step), parent, text, std::nullopt});
    }
    return Outcome::of(std::move(rows));
}

// Tried from the top, and the first match answers. A function reads by index the parts that its
// statement's pattern yields, so the two must change together.
constexpr struct {
    std::string_view statement;
    Outcome (*answer)(Link&, const OwnCall&);
} kAnswers[] = {
    {own::kPrintVariable, printVariable},
    {own::kEnableOutput, enableOutput},
    {own::kDisableOutput, disableOutput},
    {own::kHelp, help},
    {own::kTraceProbe, traceProbe},
    {own::kTraceSid, sessionId},
    {own::kSessionId, sessionId},
    {own::kStatisticNames, statisticNames},
    {own::kStatisticValues, statisticValues},
    {own::kExplainPlan, explainPlan},
    {own::kDeletePlan, deletePlan},
    {own::kDisplayPlan, displayPlan},
    {own::kPlanTree, planTree},
};

/// The queries about things that neither database has.
constexpr std::string_view kQueriesWithoutRows[] = {
    own::kPlanDetail, own::kShowErrors, own::kShowEdition, own::kShowPdbs, own::kShowContainerId, own::kShowRecycleBin,
};

constexpr struct {
    std::string_view statement;
    std::string_view feature;
} kUnsupported[] = {
    {own::kWithholdRoles, "withholding a role"},
    {own::kLastJavaName, "stored Java"},
    {own::kJavaShortName, "stored Java"},
    {own::kXmlCheckOn, "the XML optimization check"},
    {own::kXquery, "XQuery"},
    {own::kShowSga, "the shared memory of an instance"},
    {own::kRecover, "media recovery"},
};

} // namespace

std::optional<Outcome> answerShared(Link& link, const Request& request) {
    Driver& driver = link.session();
    const std::string_view text = request.sql.text;
    for (const auto& row : kAnswers) {
        if (auto parts = matchOwnStatement(row.statement, text))
            return row.answer(link, {driver, request, std::move(*parts)});
    }
    for (const std::string_view statement : kQueriesWithoutRows) {
        if (matchOwnStatement(statement, text))
            return noRows({"NAME"});
    }
    // Comes before the ALTER SESSION branch, so own::kXmlCheckOn is refused here and never read as
    // an option.
    for (const auto& row : kUnsupported) {
        if (matchOwnStatement(row.statement, text))
            throw notSupported(row.feature, driver.name());
    }
    if (request.sql.function != KvxFunction::AlterSession)
        return answerFromTable(dictionaryAnswers(), driver, request);
    // A check that cannot be switched on is off already.
    if (text != own::kXmlCheckOff)
        alterSession(link.language, driver, text);
    // An Outcome with nothing in it, not an empty optional: the statement has been dealt with.
    return Outcome();
}

} // namespace qorbel
