#include "interp/buffer.h"

#include <algorithm>

namespace qorbel {
namespace {

/// Where the line behind line `number` begins, or would begin.
std::size_t startBehind(const BufferRecord& buffer, std::size_t number) {
    return number < bufLineCount(buffer) ? buffer.lineStarts[number] : buffer.text.size();
}

/// Accounts for `removed` bytes having given way to `added` ones in front of the lines behind line `number`.
void moveLinesBehind(BufferRecord& buffer, std::size_t number, std::size_t removed, std::size_t added) {
    for (std::size_t index = number; index < bufLineCount(buffer); ++index)
        buffer.lineStarts[index] = buffer.lineStarts[index] - removed + added;
}

/// Done before an edit begins, so that a failed allocation cannot leave the text and its index apart.
template <class Container>
void makeRoom(Container& container, std::size_t extra) {
    if (container.size() + extra > container.capacity())
        container.reserve(std::max(container.size() + extra, 2 * container.capacity()));
}

auto indexBehind(BufferRecord& buffer, std::size_t number) {
    return buffer.lineStarts.begin() + static_cast<std::ptrdiff_t>(number);
}

} // namespace

void bufSelect(SessionContext& session, BufferRecord& record, std::string_view name) {
    SqlBuffer& buffers = *session.sqlBuffer;
    if (buffers.currentBufferRecord == &record)
        return;
    buffers.currentBufferRecord = &record;
    buffers.currentBufferName = name;
    record.currentLine = bufLineCount(record);
}

BufferRecord& bufSelectSql(SessionContext& session) {
    bufSelect(session, session.sqlBuffer->sqlBufferRecord, kSqlBufferName);
    return bufCurrent(session);
}

std::string_view bufLine(const BufferRecord& buffer, std::size_t number) {
    const std::size_t start = buffer.lineStarts[number - 1];
    return std::string_view(buffer.text).substr(start, startBehind(buffer, number) - start - 1);
}

std::string_view bufText(const BufferRecord& buffer) {
    const std::string_view text = buffer.text;
    return text.empty() ? text : text.substr(0, text.size() - 1);
}

void bufClear(BufferRecord& buffer) {
    buffer.text.clear();
    buffer.lineStarts.clear();
    buffer.currentLine = 0;
}

void bufInsertLine(BufferRecord& buffer, std::string_view text, std::size_t after) {
    makeRoom(buffer.text, text.size() + 1);
    makeRoom(buffer.lineStarts, 1);
    after = std::min(after, bufLineCount(buffer));
    const std::size_t start = startBehind(buffer, after);
    buffer.text.insert(start, text);
    buffer.text.insert(start + text.size(), 1, '\n');
    moveLinesBehind(buffer, after, 0, text.size() + 1);
    buffer.lineStarts.insert(indexBehind(buffer, after), start);
    buffer.currentLine = after + 1;
}

void bufInsertInputLine(BufferRecord& buffer, std::string_view text) {
    bufInsertLine(buffer, text, buffer.currentLine);
}

void bufDeleteLines(BufferRecord& buffer, std::size_t first, std::size_t last) {
    const std::size_t start = buffer.lineStarts[first - 1];
    const std::size_t length = startBehind(buffer, last) - start;
    buffer.text.erase(start, length);
    moveLinesBehind(buffer, last, length, 0);
    buffer.lineStarts.erase(indexBehind(buffer, first - 1), indexBehind(buffer, last));
    buffer.currentLine = std::min(first, bufLineCount(buffer));
}

void bufReplaceInLine(BufferRecord& buffer, std::size_t number, std::size_t offset, std::size_t length,
                      std::string_view text) {
    buffer.text.replace(buffer.lineStarts[number - 1] + offset, length, text);
    moveLinesBehind(buffer, number, length, text.size());
}

void bufReplaceLine(BufferRecord& buffer, std::string_view text, int number) {
    const auto line = static_cast<std::size_t>(std::max(number, 0));
    if (line == 0 || line > bufLineCount(buffer))
        return bufInsertLine(buffer, text, line);
    bufReplaceInLine(buffer, line, 0, bufLine(buffer, line).size(), text);
    buffer.currentLine = line;
}

void bufRemoveFinalTerminator(BufferRecord& buffer, char terminator) {
    std::size_t number = bufLineCount(buffer);
    while (number > 0 && bufLine(buffer, number).empty())
        --number;
    if (number > 0 && bufLine(buffer, number).ends_with(terminator))
        bufReplaceInLine(buffer, number, bufLine(buffer, number).size() - 1, 1, {});
}

} // namespace qorbel
