#include "copy/copy.h"

#include "copy/parser.h"
#include "db/errors.h"
#include "kvx/system.h"
#include "output/writer.h"
#include "session/text.h"

namespace qorbel {
namespace {

constexpr std::size_t kShownQueryBytes = 256;

void printNotices(SessionContext& session) {
    const Settings& settings = session.settings;
    msgInfo(session, msg::copyBatchNotice, settings.arraysize, settings.arraysize);
    if (settings.copycommit == 0)
        msgPrint(session, MessageKind::Continuation, msg::copyCommitAtEndNotice);
    else if (settings.copycommit == 1)
        msgPrint(session, MessageKind::Continuation, msg::copyCommitEachNotice, settings.copycommit);
    else
        msgPrint(session, MessageKind::Continuation, msg::copyCommitEveryNotice, settings.copycommit,
                 settings.copycommit);
    msgPrint(session, MessageKind::Continuation, msg::copyLongNotice, settings.longSetting, settings.longSetting);
}

std::string_view hostName(CopyConnection selector) {
    constexpr std::string_view kNames[] = {"DEFAULT HOST", "HOST1", "HOST2"};
    return kNames[static_cast<std::size_t>(selector)];
}

/// The user as the report names it. A logon that starts with "/" names no user of its own, so it shows none.
std::string_view shownUser(const Credentials& credentials) {
    const std::string_view user = credentials.user;
    return user.starts_with('/') ? std::string_view() : user;
}

void reportLeftover(SessionContext& session, const CopyRequest& request, const CopyResult& result) {
    if (!result.leftover.empty())
        msgInfo(session, msg::copyLeftoverDropped, result.leftover, request.table);
}

void reportSuccess(SessionContext& session, const CopyRequest& request, const CopyResult& result) {
    const auto& [from, to, table] = std::tie(request.from, request.to, request.table);
    reportLeftover(session, request, result);
    if (result.tableDropped)
        msgInfo(session, msg::copyTableDropped, table);
    if (result.tableCreated)
        msgInfo(session, msg::copyTableCreated, table);
    if (from.selector)
        msgInfo(session, msg::copyRowsReadFromHost, result.rowsFetched, hostName(*from.selector));
    else
        msgInfo(session, msg::copyRowsRead, result.rowsFetched, shownUser(from.credentials),
                from.credentials.identifier);
    msgInfo(session, msg::copyRowsInserted, result.rowsInserted, table);
    if (to.selector)
        msgInfo(session, msg::copyRowsCommittedAtHost, result.rowsCommitted, table, hostName(*to.selector));
    else
        msgInfo(session, msg::copyRowsCommitted, result.rowsCommitted, table, shownUser(to.credentials),
                to.credentials.identifier);
}

void reportServerError(SessionContext& session, std::string_view query, const CopyError& error) {
    session.status.sqlcode = static_cast<std::uint32_t>(error.server.code());
    dbNoteLostWork(session, error.server);
    Text text(session.memory);
    for (const KvxErrorRecord& record : error.server.records)
        text.append(text.empty() ? "" : "\n").append(record.text);
    if (!error.inQuery) {
        outWrite(session, OutputStream::Normal, "\n");
        return dbPrintErrorText(session, text);
    }
    const std::string_view rest = query.substr(std::min(error.server.offset, query.size()));
    outPrintf(session, OutputStream::Messages, "\nQB2-0502: %s\n", kvxNlsCutBytes(rest, kShownQueryBytes));
    outPrintf(session, OutputStream::Messages, "QB2-0503: *\n");
    msgError(session, msg::copyQueryError, text);
    msgRunWheneverAction(session, WheneverKind::SqlError);
}

void reportRefusal(SessionContext& session, MessageId refusal) {
    session.status.sqlcode = refusal.number;
    msgPrint(session, MessageKind::Warning, msg::copyEngineError, refusal.number, msgGetText(session, refusal));
    msgRunWheneverAction(session, WheneverKind::SqlError);
}

/// The rows are accounted for before the error, whose WHENEVER action may end the session.
void reportFailure(SessionContext& session, const CopyRequest& request, const CopyResult& result) {
    reportLeftover(session, request, result);
    if (result.transferBegun)
        msgInfo(session, msg::copyStopped, result.rowsCommitted, request.table);
    if (result.rowsPending != 0)
        msgInfo(session, msg::copyRowsPending, result.rowsPending);
    if (result.error.server.records.empty())
        reportRefusal(session, result.error.refusal);
    else
        reportServerError(session, request.query, result.error);
}

/// A SIGTERM or SIGHUP ends the program only once the copy has dropped what it made, and before anything is reported:
/// a WHENEVER action could commit.
CopyResult copyBeforeAnEnd(SessionContext& session, const CopyRequest& request) {
    const HeldEndingSignals held;
    return cpytbl(session, request);
}

} // namespace

bool cmdCopy(SessionContext& session, std::string_view args) {
    // As a statement does, a copy leaves SQLCODE for EXIT SQL.SQLCODE to find.
    session.status.sqlcode = 0;
    CopyRequest request{session.memory};
    if (!cpyParseCommand(session, args, request))
        return false;
    if (session.settings.feedback != 0)
        printNotices(session);
    const CopyResult result = copyBeforeAnEnd(session, request);
    if (result.error)
        reportFailure(session, request, result);
    else
        reportSuccess(session, request, result);
    return !result.error;
}

} // namespace qorbel
