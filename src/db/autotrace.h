// SET AUTOTRACE: a plan and statistics after each query and each change of rows.
//
// A traced statement calls atrBeforeExecute, runs and prints its report and FEEDBACK, then calls atrAfterExecute and
// atrReportStatement.
#pragma once

#include "session/context.h"

#include <cstdint>
#include <string_view>

namespace qorbel {

struct AutotraceExplain;
struct AutotraceStatistics;

enum class AutotraceMode { Off, On, TraceOnly };

struct AutotraceOptions {
    AutotraceMode mode = AutotraceMode::Off;
    bool explain = false;
    bool statistics = false;

    bool operator==(const AutotraceOptions&) const = default;
};

/// How far the tracing of the present statement has come.
struct AutotraceProgress {
    bool planAllowed = false;
    bool planPrepared = false;
    bool countedBefore = false;
    bool countedAfter = false;
};

struct AutotraceState {
    Memory memory;
    AutotraceOptions options{};
    bool tracing = false;   ///< set by atrBeforeExecute; the buffer runner clears it before each statement
    bool reporting = false; ///< the plan or the statistics are being printed
    AutotraceProgress progress{};
    Owned<AutotraceExplain> explain{};       ///< made when EXPLAIN is first asked for on a connection
    Owned<AutotraceStatistics> statistics{}; ///< likewise for STATISTICS
};

/// Whether AUTOTRACE is ON or TRACEONLY.
inline bool atrIsOn(const SessionContext& session) {
    return session.autotrace->options.mode != AutotraceMode::Off;
}

/// Whether the lines of a report are to be held back.
inline bool atrHidesReport(const SessionContext& session) {
    return session.autotrace->options.mode == AutotraceMode::TraceOnly && !session.autotrace->reporting;
}

/// Whether a traced query is only described: nothing but its plan is wanted.
inline bool atrDescribesOnly(const SessionContext& session) {
    return session.autotrace->options.mode == AutotraceMode::TraceOnly && !session.autotrace->options.statistics;
}

/// Puts the options in force; naming neither part means both. A part that the connection cannot give is reported and
/// left out, and the result is false.
bool atrApplySetting(SessionContext& session, AutotraceOptions options);

/// The hooks, for use while atrIsOn. A part that fails is reported, and never stops the user's statement.
void atrBeforeExecute(SessionContext& session);
void atrAfterExecute(SessionContext& session, std::uint64_t rowsProcessed, std::string_view statement);
bool atrReportStatement(SessionContext& session);

/// Before a logoff: forgets what was learnt about this connection. The options stay.
void atrEndStatsSession(SessionContext& session);

/// Switches AUTOTRACE off and starts afresh.
void atrNewState(SessionContext& session);

} // namespace qorbel
