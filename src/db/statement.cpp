#include "db/statement.h"

#include "db/call.h"
#include "db/identifier.h"

namespace qorbel {

KvxStatus dbPrepareStatement(SessionContext& session, StatementRecord& statement) {
    const bool typed = statement.kind == StatementKind::SqlBuffer || statement.kind == StatementKind::Execute;
    KvxConnection& connection = dbConnection(session);
    // A statement can open files too, and the restriction level may have risen since the logon.
    connection.setAccess(connAccess(session));
    const KvxStatus status = dbCall(session, KVXStmtPrepare2, connection, statement.statementHandle, statement.text,
                                    typed ? KvxOrigin::User : KvxOrigin::Interpreter);
    statement.commandType = dbMapFunctionCode(statement.statementHandle.function());
    return status;
}

} // namespace qorbel
