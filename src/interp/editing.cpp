/*
 * Changes and lists the lines of the session's current buffer. Most commands work on its
 * `currentLine`; APPEND and CHANGE edit that line through bufReplaceInLine and then list it again.
 * DEL and LIST share bufParseLineRange, which checks the numbers against the buffer before a line
 * is touched. INPUT either inserts its text or switches the reader's state, so that the following
 * lines are taken as input.
 */
#include "interp/editing.h"

#include "interp/buffer.h"
#include "interp/reader.h"
#include "output/writer.h"
#include "session/messages.h"
#include "session/text.h"

#include <optional>

namespace qorbel {
namespace {

constexpr auto npos = std::string_view::npos;
constexpr std::string_view kEllipsis = "...";

// Line numbers count from 1, and both ends belong to the range, so one line has `first` equal to
// `last`.
struct LineRange {
    std::size_t first;
    std::size_t last;
};

/// The bytes of a line from `start` up to `end`.
struct LinePart {
    std::size_t start;
    std::size_t end;
};

void bufListLines(SessionContext& session, LineRange range) {
    const BufferRecord& buffer = bufCurrent(session);
    for (std::size_t number = range.first; number <= range.last; ++number) {
        // The marker is chosen from `currentLine` at the time of printing, so a caller that moves
        // the current line must do so before it lists.
        const std::string_view marker = session.host.webMode ? "" : number == buffer.currentLine ? "*" : " ";
        outPrintf(session, OutputStream::Messages, "%3d%s %s\n", number, marker, bufLine(buffer, number));
    }
}

bool listCurrentLine(SessionContext& session) {
    const std::size_t current = bufCurrent(session).currentLine;
    bufListLines(session, {current, current});
    return true;
}

// `word` must not be empty, since its first character is read. Any word that begins with L in
// either case means the last line. A number must fill the whole word: `3x` gives nothing.
std::optional<std::int64_t> parseLineNumber(const BufferRecord& buffer, std::string_view word) {
    if (word == "*")
        return buffer.currentLine;
    if (asciiLower(word.front()) == 'l')
        return bufLineCount(buffer);
    const std::optional<std::int32_t> number = strParseInteger(word);
    return word.empty() ? number : std::nullopt;
}

/// One or two line numbers, or `whenAbsent` for a blank text. Nothing, after a message, unless the buffer has them.
std::optional<LineRange> bufParseLineRange(SessionContext& session, std::string_view text, LineRange whenAbsent) {
    text = strTrim(text);
    if (text.empty())
        return whenAbsent;
    const BufferRecord& buffer = bufCurrent(session);
    const std::string_view second = strFirstWord(strSkipWord(text));
    const std::optional<std::int64_t> first = parseLineNumber(buffer, strFirstWord(text));
    const std::optional<std::int64_t> last = second.empty() ? first : parseLineNumber(buffer, second);
    if (!first || !last)
        msgError(session, first ? msg::badLastLine : msg::badFirstLine);
    else if (*first > *last)
        msgError(session, msg::linesOutOfOrder);
    else if (*first < 1 || *last > std::ssize(buffer.lineStarts))
        msgError(session, msg::noSuchLine, std::string_view(*first == *last ? "" : "range"));
    else
        return LineRange{static_cast<std::size_t>(*first), static_cast<std::size_t>(*last)};
    return std::nullopt;
}

/// Takes the text before the next separator, which may be a character of several bytes, and the separator.
std::string_view takeField(std::string_view& text, std::string_view separator) {
    // With `/` as separator, `old/new/` yields `old` and leaves `new/`. Without a separator the
    // whole text is the field and nothing is left, which is why the last separator of a CHANGE may
    // be missing.
    const std::size_t end = text.find(separator);
    const std::string_view field = text.substr(0, end);
    text.remove_prefix(end == npos ? text.size() : end + separator.size());
    return field;
}

// An empty `wanted` matches at `from` with no length. `from` must lie within the line or at its
// end. The result counts from the start of the line, not from `from`.
std::optional<LinePart> findText(std::string_view line, std::string_view wanted, std::size_t from) {
    const std::string_view rest = line.substr(from);
    const std::size_t found = wanted.empty() ? 0 : kvxNlsFindNoCase(rest, wanted);
    if (found == npos)
        return std::nullopt;
    // In another case the same letters may take other bytes.
    const std::size_t length = kvxNlsFirstChars(rest.substr(found), kvxNlsCharCount(wanted)).size();
    return LinePart{from + found, from + found + length};
}

/// Finds `a`, or `a...b`, where a missing `a` is the start of the line and a missing `b` its end.
std::optional<LinePart> findPattern(std::string_view line, std::string_view pattern) {
    // This must be known before takeField consumes the dots, because `a` and `a...` both leave an
    // empty pattern.
    const bool hasEllipsis = pattern.find(kEllipsis) != npos;
    const std::optional<LinePart> head = findText(line, takeField(pattern, kEllipsis), 0);
    if (!head || !hasEllipsis)
        return head;
    if (pattern.empty())
        return LinePart{head->start, line.size()};
    // The search goes on behind the head, so the two parts can't overlap. In `select a from t`,
    // the pattern `a...t` finds its head at 7 to 8 and its tail at 14 to 15, and the part is 7 to
    // 15.
    const std::optional<LinePart> tail = findText(line, pattern, head->end);
    return tail ? std::optional(LinePart{head->start, tail->end}) : std::nullopt;
}

} // namespace

bool cmdAppend(SessionContext& session, std::string_view args) {
    BufferRecord& buffer = bufCurrent(session);
    if (args.empty()) {
        msgError(session, msg::appendNeedsText);
        return true;
    }
    // There is no current line to extend yet, so the text becomes the first one.
    if (bufLineCount(buffer) == 0)
        return cmdInput(session, args);
    // Replacing no bytes at the line's end is a plain insertion. Blanks at the start of `args` are
    // kept.
    bufReplaceInLine(buffer, buffer.currentLine, bufLine(buffer, buffer.currentLine).size(), 0, args);
    return listCurrentLine(session);
}

bool cmdChange(SessionContext& session, std::string_view args) {
    BufferRecord& buffer = bufCurrent(session);
    if (bufLineCount(buffer) == 0)
        return msgError(session, msg::changeEmptyBuffer);
    // The first character, whatever it is, becomes the separator. Empty arguments also give an
    // empty separator, but the check below returns before it is used.
    const std::string_view separator = kvxNlsFirstChars(args, 1);
    args.remove_prefix(separator.size());
    if (args.empty())
        return msgError(session, msg::changeNeedsText);
    const std::optional<LinePart> part = findPattern(bufLine(buffer, buffer.currentLine), takeField(args, separator));
    if (!part)
        return msgError(session, msg::changeTextNotFound);
    // The first takeField has moved `args` past the old text, so this one reads the new text. `/x`
    // and `/x/` both delete x, and `//y` puts y at the start of the line. What follows a third
    // separator is ignored.
    bufReplaceInLine(buffer, buffer.currentLine, part->start, part->end - part->start, takeField(args, separator));
    return listCurrentLine(session);
}

bool cmdDel(SessionContext& session, std::string_view args) {
    BufferRecord& buffer = bufCurrent(session);
    if (bufLineCount(buffer) == 0)
        return msgError(session, msg::deleteEmptyBuffer);
    const std::optional<LineRange> range = bufParseLineRange(session, args, {buffer.currentLine, buffer.currentLine});
    if (range)
        bufDeleteLines(buffer, range->first, range->last);
    return range.has_value();
}

bool cmdInput(SessionContext& session, std::string_view args) {
    if (strSkipSpaces(args).empty())
        session.reader->readerState = ReaderMode::SqlEntry;
    else
        bufInsertInputLine(bufCurrent(session), args);
    return true;
}

bool cmdList(SessionContext& session, std::string_view args) {
    BufferRecord& buffer = bufCurrent(session);
    if (bufLineCount(buffer) == 0)
        return msgError(session, msg::listEmptyBuffer, session.sqlBuffer->currentBufferName);
    const std::optional<LineRange> range = bufParseLineRange(session, args, {1, bufLineCount(buffer)});
    if (!range)
        return false;
    // This comes before the listing so that the star falls on the last line listed. The dispatcher
    // also calls this command for a bare line number, which thereby makes that line current.
    buffer.currentLine = range->last;
    bufListLines(session, *range);
    return true;
}

} // namespace qorbel
