/*
 * Decides whether a session may use a command, from two independent sources in its command table
 * state: a numeric restriction level, and a set of flags that a query fills from the product
 * profile at logon. cmdLoadProductUserProfile resets the flags before it reads the rows, and
 * cmdCheckAllowed consults both sources for each command.
 */
#include "interp/restrictions.h"

#include "db/connection.h"
#include "db/errors.h"
#include "db/internal.h"
#include "interp/host_command.h"
#include "interp/scanner.h"
#include "kvx/own_statements.h"
#include "session/messages.h"

#include <algorithm>

namespace qorbel {
namespace {

constexpr unsigned kHighestLevelWithUserProfile = 2;
constexpr std::uint32_t kProfileFailedWithoutError = 2307;

// The columns of the profile query that matter here.
constexpr std::size_t kAttributeColumn = 0;
constexpr std::size_t kCharValueColumn = 3;

// Server errors that mean the session itself is unusable; the first may wrap the second.
constexpr int kErrorInRecursiveSql = 604;
constexpr int kSessionRefused = 3172;

// The flag's index is the entry's position in cmdTable(), found by subtracting pointers. `command`
// must therefore refer to an element of that table; a copy of an entry would give a meaningless
// index.
bool& isDisabled(SessionContext& session, const CommandEntry& command) {
    return session.commandTableState->disabled[static_cast<std::size_t>(&command - cmdTable().data())];
}

void cmdApplyProfileRow(SessionContext& session, InternalRow row) {
    // The value must match exactly, while the command name below is compared without regard to
    // case. Rows with another value change nothing.
    if (row[kCharValueColumn].bytes != "DISABLED")
        return;
    for (const CommandEntry& command : cmdTable()) {
        if (lexEqualNoCase(command.name, row[kAttributeColumn].bytes))
            isDisabled(session, command) = true;
    }
}

/// Returns whether the logon may go on without the profile.
bool handleProfileFailure(SessionContext& session, int errorCode) {
    if (errorCode == 0)
        return msgInternalError(session, kProfileFailedWithoutError, Severity::Continues);
    if (errorCode == kErrorInRecursiveSql || errorCode == kSessionRefused) {
        // The code may be that of the outer error only, so the error text is searched for the
        // inner one as well.
        if (errorCode == kSessionRefused || dbHasErrorText(session, "KVN-03172"))
            dbReportStatus(session, KvxStatus::Error);
        return false;
    }
    if (!session.host.silent) {
        dbReportStatus(session, KvxStatus::Error);
        msgInfo(session, msg::profileNotLoaded);
        msgPrint(session, MessageKind::Continuation, msg::profileNotLoadedEffect);
        msgPrint(session, MessageKind::Continuation, msg::profileNotLoadedAdvice);
    }
    // Set in silent mode too, where the messages above are left out.
    session.commandTableState->productProfileUnavailable = true;
    return true;
}

} // namespace

void cmdSetRestrictLevel(SessionContext& session, unsigned level) {
    // Levels above kWebRestrictLevel are lowered to it, and 0 lifts the restriction.
    session.commandTableState->restrictLevel = std::min(level, kWebRestrictLevel);
}

unsigned cmdGetRestrictLevel(const SessionContext& session) {
    return session.commandTableState->restrictLevel;
}

bool cmdIsSiteProfileAllowed(const SessionContext& session) {
    return !session.host.webMode && cmdGetRestrictLevel(session) <= kHighestLevelWithUserProfile;
}

bool cmdCheckAllowed(SessionContext& session, const CommandEntry& command, std::string_view shownAs) {
    const std::string_view name = shownAs.empty() ? command.name : shownAs;
    // The profile is checked before the level, so a command that it disables is refused at level 0
    // too.
    if (isDisabled(session, command))
        return msgError(session, msg::commandDisabled, name);
    const unsigned level = cmdGetRestrictLevel(session);
    if (level > 0 && command.has(CommandFlags::restrictedAt(level)))
        return msgError(session, session.host.webMode ? msg::commandNotAllowedHere : msg::commandRestricted, name);
    return true;
}

bool cmdCheckAllowed(SessionContext& session, std::string_view text, std::string_view shownAs) {
    text = lexSkipSpacesAndComments(text);
    const CommandEntry* command = cmdLookupIndex(text);
    // cmdLookupIndex gives null for a text that begins with no known command, and such a text is
    // allowed.
    return !command || cmdCheckAllowed(session, *command, shownAs);
}

bool cmdCheckHostCharAllowed(SessionContext& session) {
    // The character is judged by the entry for HOST, so whatever refuses that command refuses its
    // shortcut too. The formatted name lives until the call returns, which is long enough for the
    // view passed on.
    return cmdCheckAllowed(session, "host", strFormat(session.memory, "%c (HOST)", kHostCommandChar));
}

bool cmdLoadProductUserProfile(SessionContext& session) {
    session.commandTableState->productProfileUnavailable = false;
    // Must come before the early return for administrators, or the disables of the previously
    // connected user would still apply to them.
    cmdClearProfileDisables(session);
    if (connIsAdministrator(session))
        return true;
    const auto applyRow = [&](InternalRow row) {
        cmdApplyProfileRow(session, row);
        return true;
    };
    const InternalResult result =
        dbExecInternalStatement(session, {.text = own::kProductProfile, .onRow = applyRow, .quiet = true});
    return result.ok || handleProfileFailure(session, result.errorCode);
}

void cmdClearProfileDisables(SessionContext& session) {
    session.commandTableState->disabled = {};
}

} // namespace qorbel
