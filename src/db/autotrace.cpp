#include "db/autotrace.h"

#include "db/autotrace_parts.h"
#include "db/connection.h"
#include "db/internal.h"
#include "kvx/own_statements.h"
#include "kvx/scope.h"
#include "output/html.h"
#include "output/long_text.h"
#include "output/writer.h"
#include "sysvar/sysvar.h"

#include <algorithm>

namespace qorbel {
namespace {

constexpr std::uint32_t kWidestUnderline = 58;

AutotraceOptions normalised(AutotraceOptions options) {
    if (options.mode == AutotraceMode::Off)
        return {};
    if (!options.explain && !options.statistics)
        options.explain = options.statistics = true;
    return options;
}

/// Whether the connection lets the options be changed. FLAGGER, which forbids tracing, also switches it off.
bool serverAllows(SessionContext& session, AutotraceMode mode) {
    if (connIsPreliminary(session))
        return false;
    if (session.settings.flagger != Flagger::Off) {
        session.autotrace->options = {};
        return mode != AutotraceMode::Off && atrCheckFlagger(session);
    }
    // A server that refuses the probe is itself holding statements to the standard.
    return mode == AutotraceMode::Off || atrRunQuery(session, own::kTraceProbe) ||
           msgError(session, msg::flaggerExtension, sysvFlaggerWord(Flagger::Entry));
}

/// Sets a part up unless it is there already.
template <class Part>
bool enablePart(SessionContext& session, Owned<Part>& part, Owned<Part> (*enable)(SessionContext&),
                std::string_view name) {
    if (!part)
        part = enable(session);
    return part || msgError(session, msg::autotracePartUnavailable, name);
}

/// The options without the parts that the connection cannot give.
AutotraceOptions enableParts(SessionContext& session, AutotraceOptions options) {
    AutotraceState& state = *session.autotrace;
    options.explain = options.explain && enablePart(session, state.explain, atrEnableExplain, "EXPLAIN");
    options.statistics = options.statistics && enablePart(session, state.statistics, atrEnableStatistics, "STATISTICS");
    return options.explain || options.statistics ? options : AutotraceOptions{};
}

bool reportIncomplete(SessionContext& session, std::string_view what) {
    return msgError(session, msg::autotraceIncomplete, what);
}

/// Says so when a part that is wanted has not come as far as it should have.
void checkProgress(SessionContext& session, bool planOnTrack, bool statisticsOnTrack) {
    const AutotraceOptions& options = session.autotrace->options;
    if ((options.explain && !planOnTrack) || (options.statistics && !statisticsOnTrack))
        reportIncomplete(session, "AUTOTRACE");
}

} // namespace

bool atrApplySetting(SessionContext& session, AutotraceOptions options) {
    const AutotraceOptions wanted = normalised(options);
    const bool connected = connIsConnected(session);
    if (connected && !serverAllows(session, wanted.mode))
        return false;
    session.autotrace->options = connected ? enableParts(session, wanted) : wanted;
    return session.autotrace->options == wanted;
}

void atrBeforeExecute(SessionContext& session) {
    AutotraceState& state = *session.autotrace;
    state.tracing = true;
    state.progress = {
        .planAllowed = state.options.explain && state.explain && atrCheckFlagger(session),
        .countedBefore = state.options.statistics && state.statistics && atrTakeStatsBefore(session, *state.statistics),
    };
    checkProgress(session, state.progress.planAllowed, state.progress.countedBefore);
}

void atrAfterExecute(SessionContext& session, std::uint64_t rowsProcessed, std::string_view statement) {
    AutotraceState& state = *session.autotrace;
    AutotraceProgress& progress = state.progress;
    progress.countedAfter = progress.countedBefore && atrTakeStatsAfter(session, *state.statistics, rowsProcessed);
    progress.planPrepared = progress.planAllowed;
    if (progress.planAllowed)
        atrBuildExplainText(*state.explain, statement);
    checkProgress(session, progress.planPrepared, progress.countedAfter);
}

bool atrReportStatement(SessionContext& session) {
    AutotraceState& state = *session.autotrace;
    state.tracing = false;
    const ScopedValue reporting(state.reporting, true);
    bool complete = true;
    if (state.options.explain && !(state.progress.planPrepared && atrPrintPlan(session, *state.explain)))
        complete = reportIncomplete(session, "AUTOTRACE EXPLAIN");
    if (state.progress.countedAfter)
        atrPrintStatistics(session, *state.statistics);
    else if (state.options.statistics)
        complete = reportIncomplete(session, "AUTOTRACE STATISTICS");
    state.progress = {};
    return complete;
}

void atrEndStatsSession(SessionContext& session) {
    AutotraceState& state = *session.autotrace;
    state.tracing = false;
    state.progress = {};
    state.explain.reset();
    state.statistics.reset();
}

void atrNewState(SessionContext& session) {
    atrEndStatsSession(session);
    session.autotrace->options = {};
}

bool atrCheckFlagger(SessionContext& session) {
    const Flagger level = session.settings.flagger;
    return level == Flagger::Off || msgError(session, msg::flaggerExtension, sysvFlaggerWord(level));
}

std::optional<Text> atrRunQuery(SessionContext& session, std::string_view query) {
    const ScopedValue sqlcode(session.status.sqlcode, 0);
    return dbQueryValue(session, {.text = query, .quiet = true});
}

void atrPrintHeading(SessionContext& session, Message<> heading) {
    outWrite(session, OutputStream::Normal, "\n");
    htmlOpenTag(session, HtmlTag::Paragraph);
    msgPrint(session, MessageKind::Warning, heading);
    const Settings& settings = session.settings;
    atrPrintLine(session, Text(std::min(settings.linesize, kWidestUnderline), settings.underline, session.memory));
}

void atrPrintLine(SessionContext& session, std::string_view line) {
    outWrapLongText(session, line, session.settings.truncate ? WrapStyle::Truncated : WrapStyle::Wrapped);
}

} // namespace qorbel
