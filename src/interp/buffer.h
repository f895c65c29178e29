// The editing buffers: the SQL buffer, the COMMAND buffer and those that SET BUFFER names. One of them is current.
#pragma once

#include "session/context.h"

#include <cstddef>
#include <string_view>

namespace qorbel {

inline constexpr std::string_view kSqlBufferName = "SQL";
inline constexpr std::string_view kCommandBufferName = "COMMAND";

/// The lines of one buffer.
struct BufferRecord {
    Memory memory;
    Text text{memory};                      ///< every line with a newline behind it
    Vector<std::size_t> lineStarts{memory}; ///< where each line begins in `text`
    std::size_t currentLine = 0;            ///< counted from 1; 0 only while there are no lines
};

struct SqlBuffer {
    Memory memory;
    BufferRecord sqlBufferRecord{memory};
    BufferRecord commandBufferRecord{memory};
    BufferRecord* currentBufferRecord = &sqlBufferRecord; ///< one of the two, or that of a substitution variable
    std::string_view currentBufferName = kSqlBufferName;
};

inline BufferRecord& bufCurrent(SessionContext& session) {
    return *session.sqlBuffer->currentBufferRecord;
}

inline bool bufIsSqlCurrent(const SessionContext& session) {
    return session.sqlBuffer->currentBufferRecord == &session.sqlBuffer->sqlBufferRecord;
}

/// Makes a buffer current, at its last line, unless it is so already. `name` must live as long as `record`.
void bufSelect(SessionContext& session, BufferRecord& record, std::string_view name);

/// Makes the SQL buffer current, and returns it.
BufferRecord& bufSelectSql(SessionContext& session);

inline std::size_t bufLineCount(const BufferRecord& buffer) {
    return buffer.lineStarts.size();
}

/// One line, counted from 1, without its newline.
std::string_view bufLine(const BufferRecord& buffer, std::size_t number);

/// All lines, with newlines between them.
std::string_view bufText(const BufferRecord& buffer);

void bufClear(BufferRecord& buffer);

/// Inserts a line behind line `after` (0: at the top), and makes it current.
void bufInsertLine(BufferRecord& buffer, std::string_view text, std::size_t after);

/// Inserts a line behind the current one, and makes it current.
void bufInsertInputLine(BufferRecord& buffer, std::string_view text);

/// Deletes a range of lines. The line behind it becomes current, or else the last one.
void bufDeleteLines(BufferRecord& buffer, std::size_t first, std::size_t last);

/// Replaces `length` bytes of a line, from `offset` on.
void bufReplaceInLine(BufferRecord& buffer, std::size_t number, std::size_t offset, std::size_t length,
                      std::string_view text);

/// Replaces the line of that number. A number below 1 inserts at the top, one beyond the last line at the end.
void bufReplaceLine(BufferRecord& buffer, std::string_view text, int number);

/// Removes the last character of the text, empty lines aside, if it is `terminator`.
void bufRemoveFinalTerminator(BufferRecord& buffer, char terminator);

} // namespace qorbel
