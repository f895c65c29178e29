/*
 * Wraps the argument of EXECUTE in a block and runs it with the user's bind variables, timed if
 * TIMING is on.
 */
#include "db/execute.h"

#include "db/bind_variables.h"
#include "db/connection.h"
#include "db/internal.h"
#include "interp/exit.h"
#include "interp/scanner.h"
#include "interp/timing.h"
#include "session/messages.h"
#include "session/text.h"

namespace qorbel {

bool cmdExecute(SessionContext& session, std::string_view args) {
    if (!requireConnection(session, "EXECUTE")) {
        cmdNoteFailedStatement(session);
        return false;
    }
    args = strSkipSpaces(args);
    // A comment alone would swallow the END, and leave a BEGIN that opens a transaction.
    if (lexSkipSpacesAndComments(args).empty()) {
        // A usage mistake is not noted as a failed statement, unlike a missing connection or a
        // failed block.
        msgInfo(session, msg::executeUsage);
        return false;
    }

    // For example, "p(1)" becomes "BEGIN p(1); END;" and a line end.
    const Text block = strFormat(session.memory, "BEGIN %s; END;\n", args);
    if (session.settings.timing)
        cmdTiming(session, "START");
    const bool done = dbExecInternalText(session, block, StatementKind::Execute, bindBindStatement);
    // Runs after a failure too, so the timer started above is stopped.
    if (session.settings.timing)
        cmdTiming(session, "STOP");
    if (!done)
        cmdNoteFailedStatement(session);
    return done;
}

} // namespace qorbel
