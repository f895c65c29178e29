/*
 * Carries out CLEAR and NEWPAGE. CLEAR takes its options one at a time, looks each up in a table
 * that pairs a keyword with a function, and runs that function before it reads the next. The
 * functions work on state that the session holds, such as the report definitions, the SQL buffer
 * and the running timers, or on the screen. NEWPAGE just writes a form feed.
 */
#include "report/definitions.h"

#include "interp/buffer.h"
#include "interp/command_table.h"
#include "interp/dispatcher.h"
#include "interp/keywords.h"
#include "interp/timing.h"
#include "output/writer.h"
#include "session/messages.h"

namespace qorbel {
namespace {

/// Moves the cursor home and erases the screen.
constexpr std::string_view kClearScreenSequence = "\033[H\033[2J";

enum class Confirmed : bool { No, Yes };

struct ClearOption {
    std::string_view keyword;
    unsigned minAbbrev;
    // Whether CLEAR may report the option as cleared; the screen, the timers and "?" never are.
    Confirmed confirmed;
    void (*clear)(SessionContext&);
};

void osClearScreen(SessionContext& session) {
    outWriteHandle(session, stdout, OutputStream::Normal, kClearScreenSequence);
}

void clearScreen(SessionContext& session) {
    if (session.host.webMode)
        msgError(session, msg::commandNotAllowedHere, "CLEAR SCREEN");
    else if (session.host.libraryMode)
        msgError(session, msg::invalidOption);
    else
        osClearScreen(session);
}

void clearTimers(SessionContext& session) {
    // Each STOP has to take a timer off `running`, or the loop would not end.
    while (!session.timers->running.empty())
        cmdTiming(session, "STOP");
}

constexpr ClearOption kClearOptions[] = {
    {"breaks", 3, Confirmed::Yes, [](SessionContext& session) { session.definitions->breakList.clear(); }},
    {"computes", 4, Confirmed::Yes, [](SessionContext& session) { session.definitions->computeList.clear(); }},
    {"screen", 3, Confirmed::No, clearScreen},
    {"sql", kWholeWord, Confirmed::Yes, [](SessionContext& session) { bufClear(session.sqlBuffer->sqlBufferRecord); }},
    {"buffer", 4, Confirmed::Yes, [](SessionContext& session) { bufClear(bufCurrent(session)); }},
    {"timing", 4, Confirmed::No, clearTimers},
    {"columns", 3, Confirmed::Yes, [](SessionContext& session) { session.definitions->columnSettings.clear(); }},
    {"?", kWholeWord, Confirmed::No, [](SessionContext& session) { cmdReportInvalidOption(session); }},
};

// No confirmation is printed in silent mode, at script level 0 or above, or when the command being
// run is not itself named clear.
bool wasTypedAtPrompt(const SessionContext& session) {
    return !session.host.silent && session.status.scriptLevel < 0 && session.commandTableState->commandName == "clear";
}

} // namespace

bool cmdClear(SessionContext& session, std::string_view args) {
    while (!strSkipSpaces(args).empty()) {
        const ClearOption* option = lexMatchKeyword(args, kClearOptions);
        if (option == nullptr) {
            // The returned count is cut off the text so that the loop gets past the bad word.
            // Options carried out before it stay done.
            args.remove_prefix(msgUnknownOption(session, "CLEAR", "", args));
            continue;
        }
        option->clear(session);
        if (option->confirmed == Confirmed::Yes && wasTypedAtPrompt(session))
            msgInfo(session, msg::cleared, option->keyword);
    }
    return true;
}

bool cmdNewpage(SessionContext& session, std::string_view /*args*/) {
    outWrite(session, OutputStream::Normal, "\f");
    return true;
}

} // namespace qorbel
