/*
 * Takes a COPY from its text to its last message: the parser fills a request, the engine carries
 * it out, and the result that comes back decides between a success and a failure report. Both
 * reports go by the request and the result alone, so nothing about rows is printed while the copy
 * is still at work. SQLCODE is zeroed at the start and holds a failure's number before that error
 * is printed.
 */
#include "copy/copy.h"

#include "copy/parser.h"
#include "db/errors.h"
#include "kvx/system.h"
#include "output/writer.h"
#include "session/text.h"

namespace qorbel {
namespace {

// Limits how much of a query is echoed from the place of an error on. It counts bytes, so text
// with multibyte characters shows fewer characters than this.
constexpr std::size_t kShownQueryBytes = 256;

void printNotices(SessionContext& session) {
    const Settings& settings = session.settings;
    msgInfo(session, msg::copyBatchNotice, settings.arraysize, settings.arraysize);
    // These cases mirror cpyInsertRows: 0 means no commit between batches, 1 a commit after each
    // batch. With an ARRAYSIZE of 15 and a COPYCOMMIT of 4, a commit follows every 60 rows.
    if (settings.copycommit == 0)
        msgPrint(session, MessageKind::Continuation, msg::copyCommitAtEndNotice);
    else if (settings.copycommit == 1)
        msgPrint(session, MessageKind::Continuation, msg::copyCommitEachNotice, settings.copycommit);
    else
        msgPrint(session, MessageKind::Continuation, msg::copyCommitEveryNotice, settings.copycommit,
                 settings.copycommit);
    msgPrint(session, MessageKind::Continuation,
             settings.longSetting == 1 ? msg::copyLongNoticeOneByte : msg::copyLongNotice, settings.longSetting,
             settings.longSetting);
}

// The selector's value is the index, so the names must stay in the order of CopyConnection. A new
// enumerator without a name here would read past the end of the array.
std::string_view hostName(CopyConnection selector) {
    constexpr std::string_view kNames[] = {"DEFAULT HOST", "HOST1", "HOST2"};
    return kNames[static_cast<std::size_t>(selector)];
}

/// Where one side of the copy is, as the report names it: the connection, or "user@identifier". A logon that starts
/// with "/" names no user of its own, so it shows the identifier alone.
Text shownPlace(SessionContext& session, const CopyEndpoint& side) {
    // std::tie yields a tuple of references, so these are other names for the members of `side`
    // and no text is copied.
    const auto& [user, identifier] = std::tie(side.credentials.user, side.credentials.identifier);
    // A side that the command did not mention still has its initial selector, and so is shown as
    // DEFAULT HOST.
    if (side.selector)
        return Text(hostName(*side.selector), session.memory);
    if (user.starts_with('/'))
        return Text(identifier, session.memory);
    return strFormat(session.memory, "%s@%s", user, identifier);
}

/// Of a message about rows and its form for a single row, the one for the count.
template <class Message>
Message forRows(std::uint64_t count, Message one, Message several) {
    // A count of 0 takes the form for several. Both forms have the same type, so the caller's
    // arguments suit either.
    return count == 1 ? one : several;
}

// Both reports need this, as the drop of a leftover table can outlast a failure. Where the drop
// was taken back, the engine has emptied the name.
void reportLeftover(SessionContext& session, const CopyRequest& request, const CopyResult& result) {
    if (!result.leftover.empty())
        msgInfo(session, msg::copyLeftoverDropped, result.leftover, request.table);
}

void reportSuccess(SessionContext& session, const CopyRequest& request, const CopyResult& result) {
    const auto& [from, to, table] = std::tie(request.from, request.to, request.table);
    reportLeftover(session, request, result);
    // REPLACE creates its new table before it drops the old one, but the user is told of them in
    // the order of a DROP and a CREATE.
    if (result.tableDropped)
        msgInfo(session, msg::copyTableDropped, table);
    if (result.tableCreated)
        msgInfo(session, msg::copyTableCreated, table);
    const auto& [fetched, inserted, committed] =
        std::tie(result.rowsFetched, result.rowsInserted, result.rowsCommitted);
    msgInfo(session,
            forRows(fetched, msg::copyOneRowRead, from.selector ? msg::copyRowsReadFromHost : msg::copyRowsRead),
            fetched, shownPlace(session, from));
    msgInfo(session, forRows(inserted, msg::copyOneRowInserted, msg::copyRowsInserted), inserted, table);
    msgInfo(session,
            forRows(committed, msg::copyOneRowCommitted,
                    to.selector ? msg::copyRowsCommittedAtHost : msg::copyRowsCommitted),
            committed, table, shownPlace(session, to));
}

// An error in the query is shown with the query's text from its offset on; any other is printed as
// plain error text.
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
    // substr throws for a start beyond the end, so an offset of 45 in a query of 40 bytes is cut
    // to 40 and shows an empty rest. In "select a, bb from t", offset 10 shows "bb from t".
    const std::string_view rest = query.substr(std::min(error.server.offset, query.size()));
    outPrintf(session, OutputStream::Messages, "\nQB2-0502: %s\n", kvxNlsCutBytes(rest, kShownQueryBytes));
    outPrintf(session, OutputStream::Messages, "QB2-0503: *\n");
    msgError(session, msg::copyQueryError, text);
    msgRunWheneverAction(session, WheneverKind::SqlError);
}

// No database has given a code for a refusal, so the number of the message stands in as SQLCODE.
void reportRefusal(SessionContext& session, MessageId refusal) {
    session.status.sqlcode = refusal.number;
    msgPrint(session, MessageKind::Warning, msg::copyEngineError, refusal.number, msgGetText(session, refusal));
    msgRunWheneverAction(session, WheneverKind::SqlError);
}

/// The rows are accounted for before the error, whose WHENEVER action may end the session.
void reportFailure(SessionContext& session, const CopyRequest& request, const CopyResult& result) {
    reportLeftover(session, request, result);
    // A run that failed before the transfer has no row count to tell. After that point even a
    // count of 0 is reported, so that the user knows that no row has stayed committed.
    if (result.transferBegun)
        msgInfo(session, forRows(result.rowsCommitted, msg::copyStoppedOneRow, msg::copyStopped), result.rowsCommitted,
                request.table);
    if (result.rowsPending != 0)
        msgInfo(session, forRows(result.rowsPending, msg::copyOneRowPending, msg::copyRowsPending), result.rowsPending);
    if (result.error.server.records.empty())
        reportRefusal(session, result.error.refusal);
    else
        reportServerError(session, request.query, result.error);
}

/// A SIGTERM or SIGHUP ends the program only once the copy has dropped what it made, and before anything is reported:
/// a WHENEVER action could commit.
CopyResult copyBeforeAnEnd(SessionContext& session, const CopyRequest& request) {
    // This needs a name: a temporary would be destroyed before the call below begins.
    const HeldEndingSignals held;
    return cpytbl(session, request);
}

} // namespace

bool cmdCopy(SessionContext& session, std::string_view args) {
    // As a statement does, a copy leaves SQLCODE for EXIT SQL.SQLCODE to find.
    session.status.sqlcode = 0;
    // The request's query is a view into `args`, so the request must not be kept beyond this
    // command.
    CopyRequest request{session.memory};
    if (!cpyParseCommand(session, args, request))
        return false;
    // The notices wait until the command has parsed, so a syntax error is not preceded by them. A
    // FEEDBACK of 0 silences them but not the reports below.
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
