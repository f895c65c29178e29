// The commands that edit the current buffer.
#pragma once

#include "session/context.h"

#include <string_view>

namespace qorbel {

/// APPEND text: adds the text to the end of the current line.
bool cmdAppend(SessionContext& session, std::string_view args);

/// CHANGE /old/new/: replaces the first occurrence in the current line, in any case. In `old`, "..." stands for any
/// text.
bool cmdChange(SessionContext& session, std::string_view args);

/// DEL [first [last]]: deletes lines, by default the current one. A line is a number, * or LAST.
bool cmdDel(SessionContext& session, std::string_view args);

/// INPUT [text]: inserts a line behind the current one, or without a text has the reader insert the lines that follow.
bool cmdInput(SessionContext& session, std::string_view args);

/// LIST [first [last]]: lists lines, by default all, and makes the last of them current.
bool cmdList(SessionContext& session, std::string_view args);

} // namespace qorbel
