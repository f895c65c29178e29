// The values of system variables as text.
#pragma once

#include "sysvar/table.h"

namespace qorbel {

/// A variable's value, without its name and without a final newline.
Text sysvValueText(const SessionContext& session, const SystemVariableEntry& variable, ValueForm form);

constexpr std::string_view sysvOnOff(bool on) {
    return on ? "ON" : "OFF";
}

/// The word for a value of an enumeration, from a list in the order of its values.
template <class Enumeration, std::size_t Count>
constexpr std::string_view sysvWord(const std::string_view (&words)[Count], Enumeration value) {
    return words[static_cast<std::size_t>(value)];
}

/// A text value: in double quotes, except for a host. Only the stored form doubles the quotes inside it, and it takes
/// single quotes for a text that holds fewer of them.
Text sysvQuote(const SessionContext& session, std::string_view text, ValueForm form);

/// The same for a text that need not be set. A host gets a blank for an empty one.
Text sysvQuoteOptional(const SessionContext& session, std::string_view text, ValueForm form);

/// The stored or the host's form of a variable that SET gives a switch and a text in separate commands.
Text sysvSwitchAndText(const SessionContext& session, std::string_view name, bool on, std::string_view text,
                       ValueForm form);

PseudoValue sysvPseudoText(const SessionContext& session, std::string_view text);
PseudoValue sysvPseudoNumber(const SessionContext& session, std::int64_t number);

} // namespace qorbel
