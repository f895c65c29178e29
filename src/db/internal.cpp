#include "db/internal.h"

#include "db/errors.h"
#include "db/execution.h"

namespace qorbel {
namespace {

KvxStatus bindTexts(SessionContext& session, StatementRecord& statement, std::initializer_list<InternalBind> binds) {
    for (const InternalBind& bind : binds) {
        const KvxStatus status = dbCall(session, KVXBindByName2, statement.statementHandle, bind.name, bind.value);
        if (status != KvxStatus::Success)
            return status;
    }
    return KvxStatus::Success;
}

InternalResult failedCall(SessionContext& session, KvxStatus status, bool quiet) {
    const int code = quiet ? dbGetErrorCode(session, status) : dbReportStatus(session, status);
    session.status.sqlcode = static_cast<std::uint32_t>(code);
    return {.errorCode = code};
}

InternalResult failedCallback(const SessionContext& session) {
    return {.errorCode = static_cast<int>(session.status.sqlcode)};
}

InternalResult dbFetchInternalQuery(SessionContext& session, KvxStatement& query, const InternalStatement& statement) {
    for (;;) {
        const KvxStatus status = dbCall(session, KVXStmtFetch, query);
        if (status == KvxStatus::NoData)
            return {.ok = true};
        if (status != KvxStatus::Success)
            return failedCall(session, status, statement.quiet);
        if (statement.onRow && !statement.onRow(query.row()))
            return failedCallback(session);
    }
}

} // namespace

bool dbExecInternalText(SessionContext& session, std::string_view text, StatementKind kind,
                        std::initializer_list<InternalBind> binds) {
    return dbExecInternalText(session, text, kind, [&](SessionContext&, StatementRecord& statement) {
        const KvxStatus status = bindTexts(session, statement, binds);
        dbReportStatus(session, status);
        return status == KvxStatus::Success;
    });
}

bool dbExecInternalText(SessionContext& session, std::string_view text, StatementKind kind, BindCallback bind) {
    StatementRecord statement{.kind = kind, .text = text, .bindCallback = bind};
    return dbExecuteStatement(session, statement);
}

InternalResult dbExecInternalStatement(SessionContext& session, const InternalStatement& statement) {
    session.status.sqlcode = 0;
    StatementRecord record{.kind = StatementKind::InternalStatement, .text = statement.text};
    KvxStatus status = dbPrepareStatement(session, record);
    if (status == KvxStatus::Success)
        status = bindTexts(session, record, statement.binds);
    if (status != KvxStatus::Success)
        return failedCall(session, status, statement.quiet);
    if (statement.bind && !statement.bind(session, record))
        return failedCallback(session);

    status = dbCall(session, KVXStmtExecute, record.statementHandle, KvxExecuteMode::Default);
    if (status != KvxStatus::Success)
        return failedCall(session, status, statement.quiet);
    if (record.commandType != CommandType::Query)
        return {.ok = true};
    return dbFetchInternalQuery(session, record.statementHandle, statement);
}

std::optional<Text> dbQueryValue(SessionContext& session, InternalStatement query) {
    std::optional<Text> value;
    const auto keepValue = [&](InternalRow row) {
        value.reset();
        if (!row.empty() && !row.front().isNull)
            value.emplace(row.front().bytes, session.memory);
        return true;
    };
    query.onRow = keepValue;
    if (!dbExecInternalStatement(session, query))
        value.reset();
    return value;
}

} // namespace qorbel
