// AUTOTRACE EXPLAIN: a statement is explained into the plan table, and the plan is read back as a report.
#include "db/autotrace_parts.h"
#include "db/errors.h"
#include "db/internal.h"
#include "kvx/own_statements.h"
#include "kvx/scope.h"
#include "output/markup.h"
#include "output/writer.h"
#include "session/text.h"
#include "session/version.h"

namespace qorbel {
namespace {

std::optional<PlanForm> choosePlanForm(const SessionContext& session) {
    if (session.settings._at_10_1)
        return PlanForm::Tree;
    if (sysvVersionAtLeast(session, {10, 1}))
        return PlanForm::Display;
    return sysvVersionAtLeast(session, {8, 0}) ? std::optional(PlanForm::Tree) : std::nullopt;
}

/// Whether the plan is indented with entities, which have to reach the browser unmapped. A host that has locked ENTMAP
/// gets blanks instead: a plan quotes names and texts from the database.
bool indentsWithEntities(const SessionContext& session, PlanForm form) {
    return form == PlanForm::Tree && htmlIsOn(session) && !session.host.entmapLocked;
}

Text planQuery(const SessionContext& session, PlanForm form) {
    if (form == PlanForm::Display)
        return Text(own::kDisplayPlan, session.memory);
    return strFormat(session.memory, own::kPlanTree,
                     indentsWithEntities(session, form) ? own::kPlanHtmlIndent : own::kPlanTextIndent);
}

/// Whether the server answers the plan query. If not it says why.
bool tryPlanQuery(SessionContext& session, PlanForm form) {
    const InternalResult result =
        dbExecInternalStatement(session, {.text = planQuery(session, form), .binds = {{":1", ""}}, .quiet = true});
    if (result.errorCode == kvn::kNoSuchTable)
        msgError(session, msg::planUnavailable);
    else if (!result)
        dbReportStatus(session, KvxStatus::Error);
    return result.ok;
}

/// Runs a statement about this session's rows of the plan table.
bool runOnPlan(SessionContext& session, const AutotraceExplain& explain, std::string_view text, StatementKind kind) {
    return dbExecInternalText(session, text, kind, {{":1", explain.statementId}});
}

bool deletePlan(SessionContext& session, const AutotraceExplain& explain) {
    return runOnPlan(session, explain, own::kDeletePlan, StatementKind::InternalStatement);
}

bool printPlanRows(SessionContext& session, const AutotraceExplain& explain) {
    if (!runOnPlan(session, explain, planQuery(session, explain.form), StatementKind::InternalQuery))
        return false;
    if (explain.form == PlanForm::Display)
        return true;
    outWrite(session, OutputStream::Normal, "\n\n");
    return runOnPlan(session, explain, own::kPlanDetail, StatementKind::InternalQuery);
}

/// In HTML, the server's own layout is kept as preformatted text, and a tree becomes a table without borders.
bool explainAndPrint(SessionContext& session, const AutotraceExplain& explain) {
    MarkupSettings& markup = *session.markup;
    const bool laidOut = explain.form == PlanForm::Display;
    const ScopedValue entmap(markup.entmap, !indentsWithEntities(session, explain.form));
    const ScopedValue preformat(markup.preformat, markup.preformat || (markup.html && laidOut && !markup.tagOpen.pre));
    const ScopedValue borderless(markup.tagOpen.titleTable, markup.html && !laidOut);

    const bool printed = dbExecInternalText(session, explain.explainText, StatementKind::InternalStatement) &&
                         printPlanRows(session, explain);
    outWrite(session, OutputStream::Normal, "\n");
    return printed;
}

} // namespace

Owned<AutotraceExplain> atrEnableExplain(SessionContext& session) {
    const std::optional<PlanForm> form = choosePlanForm(session);
    if (!form)
        msgError(session, msg::planUnavailable);
    if (!form || !tryPlanQuery(session, *form))
        return nullptr;

    const std::optional<Text> sessionId = atrRunQuery(session, own::kSessionId);
    if (!sessionId || !strParseUnsigned(*sessionId)) {
        msgError(session, msg::sessionIdUnreadable);
        return nullptr;
    }
    return memNew<AutotraceExplain>(session.memory, session.memory, *form, "QRBL" + *sessionId);
}

void atrBuildExplainText(AutotraceExplain& explain, std::string_view statement) {
    explain.explainText = strFormat(explain.memory, own::kExplainPlan, explain.statementId, statement);
}

bool atrPrintPlan(SessionContext& session, const AutotraceExplain& explain) {
    if (!deletePlan(session, explain))
        return false;
    const ScopedValue noPages(session.settings.pagesize, 0);
    const ScopedValue noHeadings(session.settings.heading, false);
    atrPrintHeading(session, msg::planHeading);
    return explainAndPrint(session, explain) && deletePlan(session, explain);
}

} // namespace qorbel
