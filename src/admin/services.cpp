#include "admin/services.h"

#include "admin/admin.h"
#include "db/after_logon.h"
#include "db/attach.h"
#include "db/connection.h"
#include "db/errors.h"
#include "db/internal.h"
#include "db/server_language.h"
#include "db/server_output.h"
#include "kvx/own_statements.h"
#include "kvx/scope.h"
#include "output/writer.h"

namespace qorbel {
namespace {

void reportFailedLogon(SessionContext& session, KvxStatus status) {
    // Before the report, whose WHENEVER action must find the connection gone.
    session.connection->state = ConnectionState::NotConnected;
    connSetUserVariables(session);
    if (dbReportStatus(session, status) == kvn::kNoSuchService)
        msgInfo(session, msg::connectionDropped);
}

} // namespace

int admExecuteSql(SessionContext& session, std::string_view statement) {
    if (!requireConnection(session))
        return kvn::kNotLoggedOn;
    if (dbExecInternalText(session, statement, StatementKind::Administration))
        return 0;
    const int code = dbGetErrorCode(session);
    return code != 0 ? code : kvn::kDatabaseError;
}

int admExecuteSql(SessionContext& session, std::string_view statement, MessageFor<> confirmation) {
    const int code = admExecuteSql(session, statement);
    if (code == 0)
        msgInfo(session, confirmation);
    return code;
}

bool admPrintClientError(SessionContext& session, KvxStatus status) {
    const KeptErrors kept(session);
    for (const KvxErrorRecord& record : kept.errors().records)
        outPrintf(session, OutputStream::Messages, "%s\n", std::string_view(record.text));
    if (kvxSucceeded(status))
        return true;
    session.status.sqlcode = static_cast<std::uint32_t>(kept.errors().code());
    msgRunWheneverAction(session, WheneverKind::SqlError);
    return false;
}

bool admReconnect(SessionContext& session, LogonKind kind) {
    const ConnectInfo& connection = *session.connection;
    const bool wasConnected = connIsConnected(session);
    // The instance that this session belonged to may be gone, so it need not end well.
    if (wasConnected)
        static_cast<void>(connEndSession(session));

    const Secret password = connUnmaskPassword(session);
    const KvxStatus status = connAttachAndLogon(session, connection.identifier,
                                                {.user = connection.userName,
                                                 .password = password.view(),
                                                 .privilege = connection.privilegeMode,
                                                 .external = connection.externalCredentials,
                                                 .preliminary = kind == LogonKind::Preliminary});
    if (!kvxSucceeded(status)) {
        reportFailedLogon(session, status);
        return false;
    }
    if (!wasConnected)
        connSetUserVariables(session, connection.userName);
    sesRefreshNls(session);
    if (session.settings.serveroutput)
        srvoEnable(session, true, session.settings.serveroutputSize);
    return true;
}

bool admShowSga(SessionContext& session) {
    const ScopedValue noHeadings(session.settings.heading, false);
    return admExecuteSql(session, own::kShowSga) == 0;
}

} // namespace qorbel
