// Reading one line of the current input.
#include "interp/echo.h"
#include "interp/host_input.h"
#include "interp/reader.h"
#include "interp/script_files.h"
#include "interp/scripts.h"
#include "interp/shortcuts.h"
#include "session/messages.h"
#include "session/os.h"
#include "session/text.h"

#include <algorithm>

namespace qorbel {
namespace {

/// A source hands over at most this many bytes at a time. A line that needs more is cut.
constexpr std::size_t kPieceSize = 7499;

/// How much of the end of a cut line is kept.
constexpr std::size_t kTailSize = 500;

HostReply readFromText(std::string_view& cursor) {
    const std::size_t newline = cursor.substr(0, kPieceSize + 1).find('\n');
    const std::string_view piece = cursor.substr(0, newline == std::string_view::npos ? kPieceSize : newline + 1);
    cursor.remove_prefix(piece.size());
    return {piece.ends_with('\n') || cursor.empty() ? ReadStatus::Ok : ReadStatus::Truncated, piece};
}

HostReply readFromFile(SessionContext& session, File& file, std::span<char> buffer) {
    const FileRead read = kvxFileRead(file.handle(), buffer.data(), kPieceSize);
    if (read.osError != 0 && !sesInterrupted(session)) {
        msgReportOsError(session, read.osError);
        return {ReadStatus::OsError, {}};
    }
    return {read.status == FileReadStatus::Truncated ? ReadStatus::Truncated : ReadStatus::Ok,
            {buffer.data(), read.length}};
}

/// The next line of the current input with its line end, or as much of it as fits a piece. Empty at the end.
HostReply readPiece(SessionContext& session) {
    ScriptStack& scripts = *session.scripts;
    Text& buffer = session.reader->rawLine;
    buffer.resize(kPieceSize + 1);
    if (scripts.inputFrames.empty())
        return scripts.baseText ? readFromText(*scripts.baseText)
                                : rdrReadFromHost(session, buffer, {}, ReadMode::Line);
    ScriptFrame& frame = *scripts.inputFrames.back();
    return frame.file ? readFromFile(session, frame.file->file, buffer) : readFromText(frame.textCursor);
}

/// Reads on to the end of a line that was cut, and keeps that end: it tells whether the statement goes on.
HostReply readRestOfCutLine(SessionContext& session, Text& line) {
    msgInfo(session, msg::inputCut, kPieceSize);
    HostReply piece;
    do {
        piece = readPiece(session);
        memReserveWiped(line, line.size() + piece.text.size());
        line += piece.text;
        line.resize(std::max(strTrimRight(line).size(), kPieceSize));
        line.erase(kPieceSize, std::max(line.size() - kPieceSize, kTailSize) - kTailSize);
    } while (piece.status == ReadStatus::Truncated && !sesInterrupted(session));
    return piece;
}

/// Reads a line of the innermost input. Here EndOfInput is the end of that input only.
InputStatus readFromLevel(SessionContext& session, Text& line) {
    HostReply piece = readPiece(session);
    line.clear();
    memReserveWiped(line, piece.text.size());
    line = piece.text;
    const bool cut = piece.status == ReadStatus::Truncated;
    if (cut)
        piece = readRestOfCutLine(session, line);
    if (piece.status == ReadStatus::OsError) {
        session.status.fatalError = true;
        sesSetInterruptFlag(session);
    }
    if (sesInterrupted(session))
        return InputStatus::Interrupted;
    if (line.empty())
        return InputStatus::EndOfInput;
    line.resize(strTrimRight(line).size());
    if (cut)
        return InputStatus::TooLong;
    return line.find('\0') == Text::npos ? InputStatus::Ok : InputStatus::HoldsNul;
}

/// Prompts, reads and echoes a line, ending each script that turns out to have none left.
InputStatus readPrompted(SessionContext& session, std::string_view prompt, Text& line, LineKind kind) {
    bool prompted = rdrShowPrompt(session, prompt);
    InputStatus status = readFromLevel(session, line);
    for (; status == InputStatus::EndOfInput; status = readFromLevel(session, line)) {
        if (!scrEndScript(session) || session.status.exitRequested)
            return status;
        // A prompt that has reached the terminal serves for the next line of the level below.
        if (prompted && session.settings.termout)
            prompted = session.status.scriptLevel < 0 || session.settings.echo;
        else
            prompted = rdrShowPrompt(session, prompt);
    }
    if (prompted && status != InputStatus::Interrupted)
        rdrEchoLine(session, prompt, kvxNlsCutBytes(line, kPieceSize), kind);
    return status;
}

} // namespace

void rdrWipeConsumedInput(SessionContext& session) {
    for (const Owned<ScriptFrame>& frame : session.scripts->inputFrames) {
        if (frame->file && frame->file->file) {
            kvxFileWipeConsumedInput(frame->file->file.handle());
        } else {
            // What is left to read is the end of the text.
            Text& text = frame->text;
            memWipe(text.data(), text.size() - std::min(frame->textCursor.size(), text.size()));
        }
    }
    // A host reads its input itself; the program reads it through the standard stream.
    if (!session.host.libraryMode)
        kvxFileWipeConsumedInput(stdin);
}

InputStatus rdrReadLine(SessionContext& session, std::string_view prompt, Text& line, std::size_t limit,
                        LineKind kind) {
    // A text that grew would leave its old block, perhaps with a password in it, unwiped.
    if (line.capacity() < kLineLimit)
        line.reserve(kLineLimit);
    for (line.clear(); !sesMustStop(session); line.clear()) {
        const InputStatus status = readPrompted(session, prompt, line, kind);
        if (status != InputStatus::Ok)
            return status;
        if (kind == LineKind::Comment || !strSkipSpaces(line).starts_with('@'))
            return line.size() < limit ? InputStatus::Ok : InputStatus::TooLong;
        const ShortcutResult result = rdrRunStartShortcut(session, strSkipSpaces(line));
        if (result == ShortcutResult::TooLong)
            return InputStatus::TooLong;
        if (result == ShortcutResult::Failed && kind == LineKind::Statement)
            return InputStatus::ScriptFailed;
    }
    return sesInterrupted(session) ? InputStatus::Interrupted : InputStatus::EndOfInput;
}

} // namespace qorbel
