// The subjects of SHOW that the server answers. Their queries print as reports, under the COLUMN settings that a logon
// defines for their aliases.
#include "admin/admin.h"
#include "db/connection.h"
#include "db/errors.h"
#include "db/internal.h"
#include "db/show_errors.h"
#include "interp/scanner.h"
#include "kvx/own_statements.h"
#include "kvx/scope.h"
#include "output/writer.h"
#include "report/page.h"
#include "report/titles.h"
#include "session/messages.h"
#include "sysvar/special.h"

namespace qorbel {
namespace {

constexpr std::string_view kNamePlaceholder = ":NMBIND_SHOW_OBJ";
constexpr std::uint32_t kOneLongPage = 20000;

/// Whether the server is new enough; if not it says so. The release of an instance that is not running is unknown, so
/// that one gets the benefit of the doubt. Without a connection there is no release, and the query says what is wrong.
bool requireRelease(SessionContext& session, Version wanted) {
    return !connIsConnected(session) || sysvVersionAtLeast(session, wanted) || connIsPreliminary(session) ||
           msgError(session, msg::serverTooOld);
}

bool requireRelease11(SessionContext& session) {
    return requireRelease(session, {11, 0}) || msgError(session, msg::needsNewerServer);
}

bool runParameterQuery(SessionContext& session, std::string_view query,
                       std::initializer_list<InternalBind> binds = {}) {
    const ScopedValue noFeedback(session.settings.feedback, 0);
    const ScopedValue noRecsep(session.settings.recsep, Recsep::Off);
    return dbExecInternalText(session, query, StatementKind::Show, binds);
}

/// The LIKE pattern for the names that contain the first argument. The rest of the line is dropped.
Text readNamePattern(SessionContext& session, std::string_view& text) {
    std::string_view line = std::exchange(text, {});
    const auto part = line.empty() ? std::nullopt : lexReadArgument(session, line, kAnyLength);
    return strFormat(session.memory, "%%%s%%", part ? std::string_view(*part) : "");
}

void showParameters(SessionContext& session, std::string_view& text) {
    const bool old = !sysvVersionAtLeast(session, {10, 0});
    runParameterQuery(session, old ? own::kShowOldParameters : own::kShowParameters,
                      {{kNamePlaceholder, readNamePattern(session, text)}});
}

void showSpparameters(SessionContext& session, std::string_view& text) {
    const Text pattern = readNamePattern(session, text);
    if (requireRelease11(session))
        runParameterQuery(session, own::kShowSpParameters, {{kNamePlaceholder, pattern}});
}

void showEdition(SessionContext& session, std::string_view& text) {
    text = {};
    if (requireRelease11(session) && !runParameterQuery(session, own::kShowEdition) &&
        dbGetErrorCode(session) == kvn::kServerDown)
        msgError(session, msg::editionNeedsInstance);
}

bool requireContainers(SessionContext& session, std::string_view command) {
    return requireConnection(session, command) && requireRelease(session, {12, 0});
}

void runContainerQuery(SessionContext& session, std::string_view query) {
    if (!dbExecInternalText(session, query, StatementKind::InternalQuery))
        msgError(session, msg::containerUnreadable);
}

void showPdbs(SessionContext& session, std::string_view&) {
    constexpr std::string_view kCommand = "SHOW PDBS";
    if (!requireContainers(session, kCommand))
        return;
    if (connIsPrivileged(session) || connIsPreliminary(session))
        runContainerQuery(session, own::kShowPdbs);
    else
        msgError(session, msg::commandNotAvailable, kCommand);
}

template <const std::string_view& Query>
void showContainer(SessionContext& session, std::string_view&) {
    if (requireContainers(session, "SHOW CONTAINER"))
        runContainerQuery(session, Query);
}

/// Prints a query as one plain table, whatever the user has set up for reports.
void printPlainTable(SessionContext& session, std::string_view query, std::initializer_list<InternalBind> binds) {
    Settings& settings = session.settings;
    TitleSet& titles = *session.titles;
    const ScopedValue recsep(settings.recsep, Recsep::Off);
    const ScopedValue pagesize(settings.pagesize, kOneLongPage);
    const ScopedValue heading(settings.heading, true);
    const ScopedValue newpage(settings.newpage, kNewpageNone);
    const ScopedValue underline(settings.underline, '-');
    const ScopedValue colsep(settings.colsep, Text(session.memory));
    const ScopedValue space(settings.space, 1);
    const ScopedValue ttitle(titles.ttitle.on, false);
    const ScopedValue btitle(titles.btitle.on, false);
    const ScopedValue repheader(titles.repheader.on, false);
    const ScopedValue repfooter(titles.repfooter.on, false);
    dbExecInternalText(session, query, StatementKind::InternalQuery, binds);
}

/// An EMBEDDED report must not go on with a page that was not of the user's size.
void forgetPage(SessionContext& session) {
    PageState& page = *session.page;
    page.linesLeft = page.htmlLinesLeft = session.settings.pagesize == 0 ? 0 : -1;
    page.pno = 0;
    page.embeddedHeadingDue = false;
}

void sysvShowRecyclebin(SessionContext& session, const NamePart& name) {
    if (!requireConnection(session, "SHOW RECYCLEBIN"))
        return;
    if (!sysvVersionAtLeast(session, {10, 0})) {
        msgError(session, msg::serverTooOld);
        return;
    }
    if (name.text.empty()) {
        printPlainTable(session, strFormat(session.memory, own::kShowRecycleBin, ""), {});
    } else {
        const Text condition = strFormat(
            session.memory, name.quoted ? " AND ORIGINAL_NAME=%s" : " AND ORIGINAL_NAME=UPPER(%s)", kNamePlaceholder);
        printPlainTable(session, strFormat(session.memory, own::kShowRecycleBin, condition),
                        {{kNamePlaceholder, name.text}});
    }
    if (session.settings.embedded)
        forgetPage(session);
}

void showRecyclebin(SessionContext& session, std::string_view& text) {
    if (text.empty())
        return sysvShowRecyclebin(session, {});
    std::string_view token = lexNextToken(text);
    if (token.empty()) {
        token = text.substr(0, 1); // a parenthesis or a comma
        text.remove_prefix(1);
    } else if (std::string_view rest = token; const auto name = lexReadNamePart(rest)) {
        if (!name->dotFollows && (name->quoted || !name->hasSingleQuote))
            return sysvShowRecyclebin(session, *name);
    }
    msgError(session, msg::invalidObject, token);
}

void showErrors(SessionContext& session, std::string_view& text) {
    dbShowErrors(session, std::exchange(text, {}));
}

void showSga(SessionContext& session, std::string_view&) {
    admShowSga(session);
}

/// In HTML a line break follows the subject's report, or its refusal.
template <auto Subject>
void withLineBreak(SessionContext& session, std::string_view& text) {
    Subject(session, text);
    outLineBreak(session);
}

} // namespace

namespace special {

const Handlers kConId{.subject = withLineBreak<showContainer<own::kShowContainerId>>};
const Handlers kConName{.subject = withLineBreak<showContainer<own::kShowContainerName>>};
const Handlers kEdition{.subject = withLineBreak<showEdition>};
const Handlers kErrors{.subject = showErrors};
const Handlers kParameters{.subject = withLineBreak<showParameters>};
const Handlers kPdbs{.subject = withLineBreak<showPdbs>};
const Handlers kRecyclebin{.subject = withLineBreak<showRecyclebin>};
const Handlers kSga{.subject = showSga};
const Handlers kSpparameters{.subject = withLineBreak<showSpparameters>};

} // namespace special
} // namespace qorbel
