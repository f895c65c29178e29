// Message files: plain text, one entry a line, `number name "text"`. A line that starts with `#` is a comment, and one
// that starts with a quote continues the text above it. In a text, \n \" and \\ mean what they mean in C.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qorbel {

struct MessageEntry {
    std::uint32_t number = 0;
    std::string name;
    std::string text;
};

/// The entries of one facility, by rising number.
struct MessageFile {
    std::vector<MessageEntry> entries;
};

/// Reads the file at `path`. Nothing when it cannot be read, a line is malformed or the numbers do not rise.
std::optional<MessageFile> kvxMsgRead(const std::string& path);

/// The path of a file shipped with the messages: under $KORVAN_HOME/messages when it is there, else beside the
/// library. Empty when it is in neither place.
std::string kvxMsgLocate(std::string_view fileName);

/// Opens the message file of a facility: "qb1", "qb2" or "cpy".
std::optional<MessageFile> kvxMsgOpen(std::string_view facility);

/// The text of a message; nothing when the file has none for that number.
std::optional<std::string_view> kvxMsgGet(const MessageFile& file, std::uint32_t number);

} // namespace qorbel
