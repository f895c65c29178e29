#include "host/web_variables.h"

#include "db/autotrace.h"
#include "db/module_name.h"
#include "db/xquery.h"
#include "host/requests.h"
#include "output/markup.h"
#include "session/text.h"
#include "sysvar/sysvar.h"

#include <algorithm>
#include <array>

namespace qorbel {
namespace {

constexpr std::size_t kMaxValueLength = 2500;

// In the order of their enumerations.
constexpr std::array kAutotraceModes{"OFF", "ON", "TRACEONLY"};
constexpr std::array kWrapStyles{"WORD_WRAPPED", "WRAPPED", "TRUNCATED"};
constexpr std::array kXqueryNodes{"byvalue", "byreference", "default"};
constexpr std::array kXqueryOrderings{"unordered", "ordered", "default"};

Text onOff(SessionContext& session, bool on) {
    return Text(on ? "ON" : "OFF", session.memory);
}

Text wordOf(SessionContext& session, std::span<const char* const> words, auto choice) {
    return Text(words[static_cast<std::size_t>(choice)], session.memory);
}

Text shownValue(SessionContext& session, std::string_view name) {
    return sysvFormatValue(session, sysvFindIdByName(name).value()).value();
}

Text appinfoSwitch(SessionContext& session) {
    return onOff(session, session.appinfo->on);
}

/// The shown value has the switch on its first line.
Text appinfoText(SessionContext& session) {
    Text value = shownValue(session, "appinfo");
    return value.erase(0, value.find('\n') + 1);
}

Text autotraceMode(SessionContext& session) {
    return wordOf(session, kAutotraceModes, session.autotrace->options.mode);
}

Text autotraceExplain(SessionContext& session) {
    return Text(atrIsOn(session) && session.autotrace->options.explain ? "EXPLAIN" : "", session.memory);
}

Text autotraceStatistics(SessionContext& session) {
    return Text(atrIsOn(session) && session.autotrace->options.statistics ? "STATISTICS" : "", session.memory);
}

Text describeDepth(SessionContext& session) {
    return strFormat(session.memory, "%d", session.settings.describe.depth);
}

Text describeLinenum(SessionContext& session) {
    return onOff(session, session.settings.describe.linenum);
}

Text describeIndent(SessionContext& session) {
    return onOff(session, session.settings.describe.indent);
}

Text markupHead(SessionContext& session) {
    return session.markup->head;
}

Text markupBody(SessionContext& session) {
    return session.markup->body;
}

Text markupTable(SessionContext& session) {
    return session.markup->table;
}

Text markupEntmap(SessionContext& session) {
    return onOff(session, session.markup->entmap);
}

Text markupPreformat(SessionContext& session) {
    return onOff(session, session.markup->preformat);
}

Text serveroutputSwitch(SessionContext& session) {
    return onOff(session, session.settings.serveroutput);
}

Text serveroutputSize(SessionContext& session) {
    const std::uint32_t size = session.settings.serveroutputSize;
    return size == 0 ? Text("UNLIMITED", session.memory) : strFormat(session.memory, "%d", size);
}

Text serveroutputFormat(SessionContext& session) {
    return wordOf(session, kWrapStyles, session.settings.serveroutputFormat);
}

Text xqueryBaseuri(SessionContext& session) {
    return session.xquery->baseUri;
}

Text xqueryContext(SessionContext& session) {
    return session.xquery->context;
}

Text xqueryNode(SessionContext& session) {
    return wordOf(session, kXqueryNodes, session.xquery->node);
}

Text xqueryOrdering(SessionContext& session) {
    return wordOf(session, kXqueryOrderings, session.xquery->ordering);
}

/// Rows of one group that follow each other are set by one command.
enum class Group { None, Autotrace };

struct WebVariableEntry {
    std::string_view name;                             ///< the words of the SET command before the value
    Text (*getter)(SessionContext& session) = nullptr; ///< null for the value that SHOW gives
    Group group = Group::None;
};

constexpr WebVariableEntry kWebVariableTable[] = {
    {"appinfo", appinfoSwitch},                           // 0
    {"arraysize"},                                        // 1
    {"autocommit"},                                       // 2
    {"autoprint"},                                        // 3
    {"autorecovery"},                                     // 4
    {"autotrace", autotraceMode, Group::Autotrace},       // 5
    {"autotrace", autotraceExplain, Group::Autotrace},    // 6
    {"autotrace", autotraceStatistics, Group::Autotrace}, // 7
    {"blockterminator"},                                  // 8
    {"cmdsep"},                                           // 9
    {"colsep"},                                           // 10
    {"compatibility"},                                    // 11
    {"concat"},                                           // 12
    {"copycommit"},                                       // 13
    {"copytypecheck"},                                    // 14
    {"define"},                                           // 15
    {"describe depth", describeDepth},                    // 16
    {"describe linenum", describeLinenum},                // 17
    {"describe indent", describeIndent},                  // 18
    {"echo"},                                             // 19
    {"embedded"},                                         // 20
    {"escape"},                                           // 21
    {"feedback"},                                         // 22
    {"flagger"},                                          // 23
    {"heading"},                                          // 24
    {"headsep"},                                          // 25
    {"appinfo", appinfoText},                             // 26
    {"linesize"},                                         // 27
    {"loboffset"},                                        // 28
    {"logsource"},                                        // 29
    {"long"},                                             // 30
    {"longchunksize"},                                    // 31
    {"markup html head", markupHead},                     // 32
    {"markup html body", markupBody},                     // 33
    {"markup html table", markupTable},                   // 34
    {"markup html entmap", markupEntmap},                 // 35
    {"markup html preformat", markupPreformat},           // 36
    {"newpage"},                                          // 37: SET refuses it in the web variant
    {"null"},                                             // 38
    {"numformat"},                                        // 39
    {"numwidth"},                                         // 40
    {"pagesize"},                                         // 41
    {"pause"},                                            // 42
    {"recsep"},                                           // 43
    {"recsepchar"},                                       // 44
    {"serveroutput", serveroutputSwitch},                 // 45
    {"serveroutput on size", serveroutputSize},           // 46
    {"serveroutput on format", serveroutputFormat},       // 47
    {"sqlcase"},                                          // 48
    {"qorbelcompatibility"},                              // 49
    {"sqlterminator"},                                    // 50
    {"timing"},                                           // 51
    {"underline"},                                        // 52
    {"verify"},                                           // 53
    {"wrap"},                                             // 54
    {"xquery baseuri", xqueryBaseuri},                    // 55
    {"xquery context", xqueryContext},                    // 56
    {"xquery node", xqueryNode},                          // 57
    {"xquery ordering", xqueryOrdering},                  // 58
};

const WebVariableEntry* rowOf(std::int32_t key) {
    return key >= 0 && key < std::ssize(kWebVariableTable) ? &kWebVariableTable[key] : nullptr;
}

bool joins(const WebVariableEntry* first, const WebVariableEntry* next) {
    return first != nullptr && next != nullptr && first->group != Group::None && next->group == first->group;
}

/// A value that names no mode keeps the present one.
void setAutotrace(SessionContext& session, std::string_view value) {
    const bool namesMode =
        std::ranges::any_of(kAutotraceModes, [&](const char* mode) { return kvxNlsStartsWithNoCase(value, mode); });
    apiRunSet(session, namesMode ? strFormat(session.memory, "autotrace %s", value)
                                 : strFormat(session.memory, "autotrace %s %s", autotraceMode(session), value));
}

void setRow(SessionContext& session, const WebVariableEntry& row, std::string_view value) {
    if (row.group == Group::Autotrace)
        setAutotrace(session, value);
    else if (value.size() <= kMaxValueLength)
        apiRunSet(session, strFormat(session.memory, "%s %s", row.name, value));
}

} // namespace

std::optional<Text> webGetVariable(SessionContext& session, std::int32_t key) {
    const WebVariableEntry* row = rowOf(key);
    if (row == nullptr)
        return std::nullopt;
    return row->getter != nullptr ? row->getter(session) : shownValue(session, row->name);
}

void webApplyVariables(SessionContext& session, std::span<const std::int32_t> keys, std::span<const Text> values) {
    for (std::size_t at = 0; at < keys.size();) {
        const WebVariableEntry* row = rowOf(keys[at]);
        Text value(session.memory);
        do {
            if (at < values.size() && !values[at].empty())
                value.append(value.empty() ? "" : " ").append(values[at]);
        } while (++at < keys.size() && joins(row, rowOf(keys[at])));
        if (row != nullptr && !value.empty())
            setRow(session, *row, value);
    }
}

} // namespace qorbel
