// The two reports of AUTOTRACE, for the code that schedules them.
#pragma once

#include "db/autotrace.h"
#include "session/messages.h"

#include <optional>

namespace qorbel {

// autotrace_statistics.cpp

struct TracedStatistic {
    Text name;
    std::int64_t before = 0;
    std::int64_t after = 0;
};

struct AutotraceStatistics {
    Memory memory;
    Text sid{memory}; ///< the number by which the server knows the session
    Text valueQuery{memory};
    Vector<TracedStatistic> statisticList{memory}; ///< those that the server keeps, in the order of `valueQuery`
    std::uint64_t rowsProcessed = 0;
};

/// Learns which statistics the server keeps. Null, after a message, when it does not tell.
Owned<AutotraceStatistics> atrEnableStatistics(SessionContext& session);

bool atrTakeStatsBefore(SessionContext& session, AutotraceStatistics& statistics);
bool atrTakeStatsAfter(SessionContext& session, AutotraceStatistics& statistics, std::uint64_t rowsProcessed);

/// Prints by how much each statistic grew between the two snapshots.
void atrPrintStatistics(SessionContext& session, const AutotraceStatistics& statistics);

// autotrace_plan.cpp

/// How a plan is read back from the server.
enum class PlanForm {
    Display, ///< as lines that the server has laid out
    Tree,    ///< as the plan table's rows, for servers that cannot do that
};

struct AutotraceExplain {
    Memory memory;
    PlanForm form;
    Text statementId; ///< marks this session's rows in the plan table
    Text explainText{memory};
};

/// Finds out how the server shows plans. Null, after a message, when it cannot.
Owned<AutotraceExplain> atrEnableExplain(SessionContext& session);

void atrBuildExplainText(AutotraceExplain& explain, std::string_view statement);

/// Has the server explain the statement, which does not run it, and prints the plan.
bool atrPrintPlan(SessionContext& session, const AutotraceExplain& explain);

// autotrace.cpp

/// Whether FLAGGER is off, which the tracing statements need. If not it says so.
bool atrCheckFlagger(SessionContext& session);

/// The value of a one-value query, or nothing. Prints nothing and leaves SQLCODE alone.
std::optional<Text> atrRunQuery(SessionContext& session, std::string_view query);

/// Prints a blank line and an underlined heading.
void atrPrintHeading(SessionContext& session, Message<> heading);

/// Prints a line, which is cut or wrapped at LINESIZE as SET WRAP says.
void atrPrintLine(SessionContext& session, std::string_view line);

} // namespace qorbel
