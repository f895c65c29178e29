#include "host/session_end.h"

#include "db/connection.h"
#include "db/logon.h"
#include "db/transaction.h"
#include "interp/scripts.h"
#include "kvx/scope.h"
#include "kvx/system.h"
#include "output/html.h"
#include "output/spool.h"
#include "session/exit.h"
#include "session/messages.h"

namespace qorbel {
namespace {

/// All that the parent of a process gets to see of its status.
constexpr std::uint32_t kProcessStatusMask = 0xFF;

/// Ends the scripts, and undoes the pending work where nobody asked for it to be kept.
bool endInput(SessionContext& session) {
    const RunStatus& status = session.status;
    const bool ranOutOfInput = status.endOfInput && !session.settings.exitcommit;
    const bool cutShortByOutput = session.output->terminalError && !status.exitRequested && !status.endOfInput;
    if ((ranOutOfInput || cutShortByOutput) && connIsConnected(session)) {
        const ScopedValue quiet(session.settings.feedback, 0);
        cmdRollback(session, "");
    }
    scrEndAllScripts(session);
    return true;
}

bool logOff(SessionContext& session) {
    session.settings.flagger = Flagger::Off;
    return cmdDisconnect(session, "");
}

bool endOutput(SessionContext& session) {
    htmlCloseDocument(session);
    outFlush(session);
    if (const std::optional<int> osError = session.output->terminalError)
        kvxSysPrintError(msgGetText(session, msg::outputNotWritten), *osError);
    return !session.output->terminalError;
}

void markFailure(SessionContext& session) {
    if (session.status.exitStatus == 0)
        session.status.exitStatus = kExitFailure;
}

/// Runs every step, whatever becomes of the others: a failure in one may run a WHENEVER action that exits again.
/// Returns whether all of them succeeded and no work of the session was lost on the way.
bool runEndingSteps(SessionContext& session, std::initializer_list<bool (*)(SessionContext&)> steps) {
    bool allSucceeded = true;
    for (const auto step : steps) {
        session.status.interruptFlag = false;
        bool succeeded = false;
        sesRunUntilExit(session, [&] { succeeded = step(session); });
        allSucceeded = allSucceeded && succeeded;
    }
    const bool ended = allSucceeded && !session.status.workLost;
    if (!ended)
        markFailure(session);
    return ended;
}

} // namespace

void sesExit(SessionContext& session) {
    if (!session.host.libraryMode)
        throw SessionEnded{};
    endInput(session);
    if (!dbCommitSilently(session) || session.status.workLost)
        markFailure(session);
}

bool sesEndEmbedded(SessionContext& session) {
    return runEndingSteps(session, {endInput, outCloseSpoolFiles, dbCommitSilently});
}

int sesEndStandalone(SessionContext& session) {
    if (session.status.fatalError)
        markFailure(session);
    runEndingSteps(session, {endInput, outCloseSpoolFiles, logOff, endOutput});
    const std::uint32_t status = session.status.exitStatus;
    const bool looksLikeSuccess = status != 0 && (status & kProcessStatusMask) == 0;
    return static_cast<int>(looksLikeSuccess ? kExitFailure : status & kProcessStatusMask);
}

} // namespace qorbel
