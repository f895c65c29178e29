// The table of all commands, and what a session keeps about it.
#pragma once

#include "session/context.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace qorbel {

using CommandHandler = bool (*)(SessionContext& session, std::string_view args);

/// The bits of `CommandEntry::flags`.
namespace CommandFlags {
enum : std::uint32_t {
    None = 0,
    KeepBlanks = 0x1, ///< the arguments start one character behind the name
    WholeLine = 0x2,  ///< the arguments include the name
    Create = 0x4,     ///< a later line may show that the statement creates stored code
    Substitute = 0x8,
    Sql = 0x10,
    Block = 0x20,
    Document = 0x40,
    Comment = 0x80,
    Logon = 0x1000, ///< the line may hold a password, so the reader wipes what it passed through once it is done
};

/// The command is refused at exactly this restriction level.
constexpr std::uint32_t restrictedAt(unsigned level) {
    return 0x80U << level;
}
} // namespace CommandFlags

struct CommandEntry {
    std::string_view name;
    unsigned minAbbrev;
    std::uint32_t flags;
    CommandHandler handler;

    bool has(std::uint32_t flag) const { return (flags & flag) != 0; }
};

inline constexpr std::size_t kCommandCount = 158;

/// The restriction level of the web variant, and the highest.
inline constexpr unsigned kWebRestrictLevel = 4;

struct CommandTableState {
    Memory memory;
    unsigned restrictLevel = 0;
    std::array<bool, kCommandCount> disabled{}; ///< by the product user profile
    bool productProfileUnavailable = false;

    // The dispatcher.
    unsigned commandDepth = 0;
    unsigned unknownCommandCount = 0;
    bool pieceTerminated = false;   ///< the running command ended in an SQLTERMINATOR, which its handler is not given
    std::string_view commandName{}; ///< the table's name of the command that was started last
    std::string_view outermostLine{};
};

/// All rows, in the order in which they are tried.
std::span<const CommandEntry> cmdTable();

/// The row whose name `text` begins with, with `text` advanced past the name; null when there is none.
const CommandEntry* cmdLookupWord(std::string_view& text);

/// Like cmdLookupWord, but "(" also begins a query, "<<" a block and "--" a remark.
const CommandEntry* cmdLookupIndex(std::string_view& text);

/// Whether the command puts a statement or a block into the SQL buffer.
bool cmdBeginsStatement(const CommandEntry& command);

/// Whether the first words of a statement are those of a procedural unit.
bool cmdLineStartsBlock(std::string_view text);

} // namespace qorbel
