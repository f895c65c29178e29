#include "report/break_binding.h"

#include "report/definitions.h"
#include "report/query_report.h"
#include "session/messages.h"
#include "session/text.h"

#include <algorithm>

namespace qorbel {
namespace {

/// The column that breaks at this entry. Of several with its name, that is the last.
const ColumnLayout* columnOf(const QueryReport& report, const BreakEntry& entry) {
    const ColumnLayout* found = nullptr;
    for (const ColumnLayout& column : report.selectList.columns) {
        if (column.breakEntry == &entry)
            found = &column;
    }
    return found;
}

void bindBreaks(SessionContext& session, QueryReport& report) {
    for (const BreakEntry& entry : session.definitions->breakList) {
        QueryBreak level{report.memory, &entry, columnOf(report, entry)};
        if (entry.level == BreakLevel::Page)
            report.pageBreak = std::move(level);
        else if (entry.level != BreakLevel::Column || level.column)
            report.breaks.push_back(std::move(level));
    }
}

QueryBreak* levelOf(QueryReport& report, const BreakEntry& entry) {
    if (entry.level == BreakLevel::Page)
        return &*report.pageBreak;
    const auto found = std::ranges::find(report.breaks, &entry, &QueryBreak::entry);
    return found == report.breaks.end() ? nullptr : &*found;
}

/// The one column of that name.
const ColumnLayout* findOfColumn(SessionContext& session, const QueryReport& report, std::string_view name) {
    const ColumnLayout* found = nullptr;
    for (const ColumnLayout& column : report.selectList.columns) {
        if (!kvxNlsEqualsNoCase(column.name, name))
            continue;
        if (found) {
            msgError(session, msg::computeColumnAmbiguous, column.name);
            msgPrint(session, MessageKind::Continuation, msg::computeColumnCandidates, column.index + 1,
                     found->index + 1);
            return nullptr;
        }
        found = &column;
    }
    return found;
}

void bindComputes(SessionContext& session, QueryReport& report) {
    for (const ComputeSpec& spec : session.definitions->computeList) {
        const BreakEntry* entry = brkFindEntry(session, spec.onTarget);
        const ColumnLayout* column = entry ? findOfColumn(session, report, spec.ofColumn) : nullptr;
        // Newest first: where labels compete for a line, that of the oldest definition is written last and stays.
        if (QueryBreak* level = column ? levelOf(report, *entry) : nullptr)
            level->accumulators.insert(level->accumulators.begin(), brkNewAccumulator(spec, *column, report.memory));
    }
}

} // namespace

void brkBindBreaksAndComputes(SessionContext& session, QueryReport& report) {
    bindBreaks(session, report);
    bindComputes(session, report);
}

} // namespace qorbel
