#include "db/server_output.h"

#include "db/connection.h"
#include "db/errors.h"
#include "db/internal.h"
#include "kvx/own_statements.h"
#include "output/long_text.h"
#include "session/text.h"

namespace qorbel {

bool srvoEnable(SessionContext& session, bool on, std::uint32_t size) {
    if (!connIsConnected(session) || session.connection->databaseReadOnly)
        return true;
    if (connIsPreliminary(session))
        return false;
    if (!on)
        return dbExecInternalText(session, own::kDisableOutput, StatementKind::InternalStatement);

    const Text limit = size == 0 ? Text("NULL", session.memory) : strFormat(session.memory, "%d", size);
    return dbExecInternalText(session, strFormat(session.memory, own::kEnableOutput, limit),
                              StatementKind::InternalStatement);
}

bool srvoFetchOutput(SessionContext& session) {
    if (!connIsConnected(session))
        return false;
    while (!sesInterrupted(session)) {
        std::string_view line;
        const KvxStatus status = dbCall(session, KVXOutputGetLine, dbConnection(session), line);
        if (status == KvxStatus::NoData)
            break;
        if (!kvxSucceeded(status)) {
            dbReportStatus(session, status);
            return false;
        }
        outWrapLongText(session, line, session.settings.serveroutputFormat);
    }
    return true;
}

void srvoResetState(SessionContext& session) {
    session.settings.serveroutput = false;
    session.settings.serveroutputSize = 0;
    session.settings.serveroutputFormat = WrapStyle::WordWrapped;
}

} // namespace qorbel
