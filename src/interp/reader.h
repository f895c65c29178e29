// The line reader: takes lines from the current input, and routes each to the dispatcher or into the SQL buffer.
#pragma once

#include "interp/with_scanner.h"
#include "session/context.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qorbel {

/// A command or a line of a statement must be shorter than this, in bytes.
inline constexpr std::size_t kLineLimit = 2499;

/// The `savedEchoLevel` while no ECHO value waits to be restored.
inline constexpr std::int32_t kNoSavedEcho = -2;

enum class ReaderMode { SqlEntry = 1, Command = 2 };

struct ReaderState {
    Memory memory;
    ReaderMode readerState = ReaderMode::Command;

    // The statement being entered.
    bool proceduralBlockMode = false; ///< neither a blank line nor the SQLTERMINATOR ends it
    bool withProceduralFound = false; ///< it is a query whose WITH clause declares routines
    bool isCreateCommand = false;
    bool statementDamaged = false; ///< one of its lines was refused, so it must not run
    WithScanState withScanState{};
    bool linePending = false; ///< its handler has queued its first line, and the reader has not taken that yet
    Text pendingLine{memory};

    bool runBufferPending = false;
    bool failureOwed = false; ///< see cmdNoteFailedStatement

    /// The ECHO to go back to, and the script level at which to do so.
    bool savedEcho = false;
    std::int32_t savedEchoLevel = kNoSavedEcho;

    // Kept from line to line, so that reading allocates nothing. A password may have passed through any of them.
    /// A command of the line held a logon, or the line was refused unread and may have, so they are wiped once the
    /// line is done.
    bool logonRead = false;
    Text rawLine{memory};
    Text inputLine{memory};
    Text commandLine{memory}; ///< the lines of one command, joined

    ~ReaderState() {
        for (Text* text : {&rawLine, &inputLine, &commandLine})
            memWipe(*text);
    }
};

/// Reads and processes one command, or one line of a statement. False when the input has ended or EXIT has run.
bool rdrProcessNextLine(SessionContext& session);

/// Whether the line begins with the SQLPREFIX, which makes it a command even inside a statement.
bool rdrHasSqlPrefix(const SessionContext& session, std::string_view line);

/// Runs a command, after taking off a SQLPREFIX, and then the SQL buffer if the command asked for that.
void rdrRunCommand(SessionContext& session, std::string_view line);

/// Runs the statement that an earlier command of the same line has queued, or asked to be run. False when such a
/// statement is still open.
bool rdrRunQueuedStatement(SessionContext& session);

/// After an interrupt or an EXIT: ends every script, drops a half-entered statement and goes back to
/// reading commands.
void rdrAbandonInput(SessionContext& session);

/// Overwrites what has been read of each script file and URL, and of standard input when the session reads that itself.
void rdrWipeConsumedInput(SessionContext& session);

enum class InputStatus {
    Ok,
    TooLong,
    HoldsNul,
    ScriptFailed, ///< only in a statement; it has been reported
    EndOfInput,   ///< also while an EXIT is in progress
    Interrupted,
};

/// What is being read.
enum class LineKind {
    Command,   ///< a line that begins with @ is run as START, and the next line is read in its place
    Logon,     ///< the same, for a reply whose password is not to be echoed or spooled
    Statement, ///< the same, but a script that cannot be started leaves a hole in the statement
    Comment,   ///< @ means nothing
};

/// Shows the prompt and reads the next line of the current input into `line`, without the white space at its end.
/// A line of `limit` bytes or more is too long. Of a refused line `line` holds the beginning and the end, which tell
/// what it was meant to be; it must not be run.
InputStatus rdrReadLine(SessionContext& session, std::string_view prompt, Text& line, std::size_t limit = kLineLimit,
                        LineKind kind = LineKind::Command);

} // namespace qorbel
