// System variables: SET, SHOW and STORE SET, and what other subsystems ask about the settings.
#pragma once

#include "session/context.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace qorbel {

/// SET name value [name value ...]: applies the pairs in order. A refusal leaves the earlier pairs applied.
bool cmdSet(SessionContext& session, std::string_view args);

/// SHOW name ...: displays settings, all of them for ALL, and facts of the server. It never fails.
bool cmdShow(SessionContext& session, std::string_view args);

/// STORE SET file [CREATE | REPLACE | APPEND]: writes a script that restores the settings.
bool cmdStore(SessionContext& session, std::string_view args);

/// A variable's value as a host gets it: without the name, and ending in a newline. Nothing for an unknown id.
/// A variable that has no such text is reported as an internal error and gives an empty one.
std::optional<Text> sysvFormatValue(SessionContext& session, std::uint32_t id);

/// The id by which a host asks for the variable of this name; nothing for an unknown name.
std::optional<std::uint32_t> sysvFindIdByName(std::string_view name);

/// What a reference to SQL.name stands for. The caller finds the text of the two buffers itself.
struct PseudoValue {
    enum class Kind { Text, Number, SqlBuffer, CommandBuffer };

    Kind kind;
    Text text;
    std::int32_t number = 0;
};

/// The value of SQL.name, given the part after the point, which may be abbreviated. Nothing for an unknown name.
std::optional<PseudoValue> sysvPseudoValue(SessionContext& session, std::string_view name);

/// Who asks for another compatibility version; it decides the wording of a refusal.
enum class CompatibilityOrigin { SetCommand, StartOption };

/// Stores QORBELCOMPATIBILITY, or reports why the text is no version that the program can imitate.
bool sysvSetCompatibilityVersion(SessionContext& session, std::string_view text, CompatibilityOrigin origin);

/// Who sets the markup; it decides the wording of a refusal.
enum class MarkupOrigin { SetCommand, StartOption };

/// Reads all of `text`, which follows the word MARKUP, into the HTML settings. A refused option is reported, and
/// resets them.
bool htmlSetMarkup(SessionContext& session, std::string_view text, MarkupOrigin origin);

/// Whether the text is a display format model: A1 to A60000, or a number format.
bool sysvCheckFormatModel(std::string_view model);

/// "Off", "Entry", "Intermediate" or "Full", as the server and the messages spell the level.
std::string_view sysvFlaggerWord(Flagger level);

/// Sends a FLAGGER level to the server. False when that fails, and without a connection.
bool sysvSetFlagger(SessionContext& session, Flagger level);

} // namespace qorbel
