// The table that describes every system variable. SET, SHOW, STORE SET, SQL.name and the hosts all work from it.
//
// A plain setting is one field of Settings and one row in table.cpp. One with a syntax or a display of its own also
// gets a Handlers record, declared in special.h.
#pragma once

#include "sysvar/sysvar.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <variant>

namespace qorbel {

struct SystemVariableEntry;

/// What may be done with a variable.
enum class VariableUse : unsigned {
    Set = 1 << 0,
    Show = 1 << 1,
    ShowAll = 1 << 2,
    Store = 1 << 3,
    Host = 1 << 4,   ///< a host can ask for its value as text
    SqlRef = 1 << 5, ///< it can be read as SQL.name
    NoWeb = 1 << 6,  ///< SET and SHOW refuse it in the web variant
};

constexpr VariableUse operator|(VariableUse a, VariableUse b) {
    return static_cast<VariableUse>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

/// The number by which hosts name a variable. It is part of the embedding interface and never changes.
struct HostId {
    std::uint32_t value;
};

struct NoField {};

/// ON or OFF.
struct SwitchField {
    bool Settings::*member;
};

/// A whole number within bounds.
struct NumberField {
    std::uint32_t Settings::*member;
    std::uint32_t low;
    std::uint32_t high;
};

/// One punctuation character, OFF, or ON for the usual one.
struct SymbolField {
    char Settings::*member;
    char whenOn = '\0';
};

/// A text of limited length.
struct TextField {
    Text Settings::*member;
    std::size_t maxCharacters;
};

/// Where a value lives in Settings. Its kind says how the value is read and written.
using SettingField = std::variant<NoField, SwitchField, NumberField, SymbolField, TextField>;

/// Whom a value is written out for.
enum class ValueForm {
    Shown,  ///< after the name in SHOW
    Stored, ///< after the name in a SET command
    Host,   ///< on its own
};

/// What a variable does in its own way. Whatever is left null follows from its field.
struct Handlers {
    /// Reads a value from `text`, advancing it, and stores it. False ends the SET command as failed.
    bool (*set)(SessionContext& session, const SystemVariableEntry& variable, std::string_view& text) = nullptr;
    Text (*value)(const SessionContext& session, ValueForm form) = nullptr;
    /// In place of `value`, for a number that lives outside Settings.
    std::int64_t (*number)(const SessionContext& session) = nullptr;
    /// For a display that is more than the name and the value.
    void (*show)(SessionContext& session, const SystemVariableEntry& variable) = nullptr;
    /// In place of `show`, for a subject that may read arguments from `text`.
    void (*subject)(SessionContext& session, std::string_view& text) = nullptr;
    PseudoValue (*reference)(const SessionContext& session) = nullptr;
};

inline constexpr Handlers kNoHandlers{};

struct SystemVariableEntry {
    std::string_view name;
    unsigned minAbbrev;
    HostId id;
    VariableUse uses;
    SettingField field;
    const Handlers& handlers = kNoHandlers;

    bool has(VariableUse use) const { return (static_cast<unsigned>(uses) & static_cast<unsigned>(use)) != 0; }
};

/// Every row. The order decides which name an abbreviation stands for, and is that of SHOW ALL and STORE SET.
std::span<const SystemVariableEntry> systemVariableTable();

/// A row's position in the table, from 0.
std::int64_t sysvRowIndex(const SystemVariableEntry& variable);

/// Whether this session may SET or SHOW the variable.
bool sysvIsOffered(const SessionContext& session, const SystemVariableEntry& variable, VariableUse use);

/// Takes the next word of `text` as a variable for the command SET or SHOW. Null, after a message and with the word
/// skipped, when the command has no such variable.
const SystemVariableEntry* sysvReadName(SessionContext& session, std::string_view& text, VariableUse command);

} // namespace qorbel
