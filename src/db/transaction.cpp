#include "db/transaction.h"

#include "db/connection.h"
#include "db/errors.h"
#include "db/execution.h"
#include "interp/buffer.h"
#include "interp/keywords.h"
#include "output/writer.h"
#include "session/messages.h"

namespace qorbel {
namespace {

bool countsForAutocommit(CommandType type) {
    return type == CommandType::Insert || type == CommandType::Update || type == CommandType::Delete ||
           type == CommandType::Block;
}

/// Under AUTOCOMMIT ON the execute has committed already, and only the confirmation is left.
bool dbCommitAndReport(SessionContext& session) {
    if (session.settings.autocommit != Autocommit::On && !dbCommitSilently(session))
        return false;
    if (session.settings.feedback != 0)
        msgInfo(session, msg::committed);
    return true;
}

bool isPlainCommit(std::string_view text) {
    if (!lexSkipKeyword(text, "commit"))
        return false;
    lexSkipKeyword(text, "work");
    return strSkipSpaces(text).empty();
}

} // namespace

bool dbCommitSilently(SessionContext& session) {
    if (session.connection->state != ConnectionState::Connected)
        return true;
    const KvxStatus status = dbCall(session, KVXTransCommit, dbConnection(session));
    if (status == KvxStatus::Success ||
        (!kvxSucceeded(status) && dbOnlyLostContact(session.clientHandles->errorHandle)))
        return true;
    dbReportStatus(session, status);
    return kvxSucceeded(status);
}

bool cmdRollback(SessionContext& session, std::string_view args) {
    if (!strSkipSpaces(args).empty())
        return msgError(session, msg::rollbackTakesNoArgument);
    if (!requireConnection(session) || !dbCheck(session, KVXTransRollback, dbConnection(session)))
        return false;
    if (session.settings.feedback != 0)
        msgInfo(session, msg::rolledBack);
    return true;
}

bool dbAutocommitAfterStatement(SessionContext& session, CommandType type) {
    std::uint32_t& count = session.execution->autocommitCount;
    if (type == CommandType::Commit || type == CommandType::Rollback)
        count = 0;
    if (!countsForAutocommit(type))
        return true;

    const std::uint32_t batch = session.settings.autocommitBatch;
    const bool due = batch != 0 ? ++count >= batch : session.settings.autocommit == Autocommit::On;
    if (!due)
        return true;
    count = 0;
    return dbCommitAndReport(session);
}

bool dbRunBufferOrCommit(SessionContext& session) {
    if (!connIsConnected(session) || !isPlainCommit(bufText(session.sqlBuffer->sqlBufferRecord)))
        return dbRunSqlBuffer(session);

    const bool committed = dbCommitSilently(session);
    if (committed && session.settings.feedback != 0) {
        outWrite(session, OutputStream::Normal, "\n");
        msgInfo(session, msg::committed);
        outWrite(session, OutputStream::Normal, "\n");
    }
    return committed;
}

} // namespace qorbel
