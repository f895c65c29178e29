// Reading a value for SET and storing it: by the kind of its field, and the pieces that special handlers share.
#pragma once

#include "sysvar/show.h"
#include "sysvar/table.h"

#include <optional>
#include <type_traits>
#include <utility>

namespace qorbel {

/// The upper bound of the settings that count bytes or statements.
inline constexpr std::uint32_t kMaxCount = 2'000'000'000;

/// Reads a value of the kind of the variable's field, and stores it.
bool sysvSetField(SessionContext& session, const SystemVariableEntry& variable, std::string_view& text);

/// Stores a value between the two displays that SHOWMODE asks for. Returns true, so that a handler can end with it.
template <class T>
bool sysvStore(SessionContext& session, const SystemVariableEntry& variable, T& place, std::type_identity_t<T> value) {
    sysvShowOldValue(session, variable);
    place = std::move(value);
    sysvShowNewValue(session, variable);
    return true;
}

/// Takes the word ON or OFF, if it comes next.
std::optional<bool> sysvMatchOnOff(std::string_view& text);

/// Takes the word ON or OFF, or reports that the variable needs one.
std::optional<bool> sysvReadOnOff(SessionContext& session, const SystemVariableEntry& variable, std::string_view& text);

/// Takes a word that is a number within the bounds, or reports why it is none.
std::optional<std::uint32_t> sysvReadNumber(SessionContext& session, const SystemVariableEntry& variable,
                                            std::string_view& text, std::uint32_t low, std::uint32_t high);

/// The value of the number that follows the keyword `option`; reported when it is out of bounds.
std::optional<std::uint32_t> sysvOptionInRange(SessionContext& session, std::string_view option,
                                               std::string_view digits, std::uint32_t low, std::uint32_t high);

/// Whether a word consists of decimal digits and nothing else.
bool sysvIsDigits(std::string_view word);

/// Takes one argument, quoted or not, of at most so many characters, or reports why it cannot.
std::optional<Text> sysvReadText(SessionContext& session, std::string_view& text, std::size_t maxCharacters);

/// Takes an argument of one ASCII character, or an empty one as '\0'; reports any other.
std::optional<char> sysvReadCharacter(SessionContext& session, const SystemVariableEntry& variable,
                                      std::string_view& text);

/// Reports that `text` has no word, or that its word is none of the variable's keywords. Returns false.
bool sysvRefuseKeyword(SessionContext& session, const SystemVariableEntry& variable, std::string_view text);

} // namespace qorbel
