// COLUMN and ATTRIBUTE: display settings kept under the name of a column or of an object type's attribute.
#pragma once

#include "session/context.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace qorbel {

enum class ColumnKind { Column, Attribute };
enum class ColumnJustify { Left, Right, Center };

constexpr std::string_view colCommandWord(ColumnKind kind) {
    return kind == ColumnKind::Column ? "COLUMN" : "ATTRIBUTE";
}

/// The value of `before` and `after` that starts a new line.
inline constexpr std::int16_t kColumnFold = -1;

/// The settings of one name. An option that was never given is absent, and the session's own setting applies.
struct ColumnSettings {
    Text name;
    ColumnKind kind = ColumnKind::Column;
    std::optional<Text> alias;
    std::optional<Text> heading;
    std::optional<Text> format;
    std::optional<Text> nullText;
    std::optional<Text> oldValue; ///< the name of a substitution variable
    std::optional<Text> newValue;
    std::optional<ColumnJustify> justify;
    std::optional<WrapStyle> wrap;
    std::optional<bool> print;
    std::optional<bool> entmap;
    std::int16_t width = 0;  ///< listed only
    std::int16_t before = 0; ///< any negative value folds; the others are listed only
    std::int16_t after = 0;
    char underline = '\0'; ///< listed only
    char headsep = '\0';
    bool on = true;
    bool temporary = false;       ///< dropped after the next query
    bool longIdentFormat = false; ///< the format applies to text columns only
};

/// COLUMN [name [option ...]]: lists or changes the settings of query columns.
bool cmdColumn(SessionContext& session, std::string_view args);

/// ATTRIBUTE [name [option ...]]: the same for attributes of object types.
bool cmdAttribute(SessionContext& session, std::string_view args);

/// The settings of either kind whose name or alias is `name`, in any case. Valid until the settings next change.
ColumnSettings* colFind(SessionContext& session, std::string_view name);

/// Removes the settings that were marked TEMPORARY.
void colRemoveTemporary(SessionContext& session);

} // namespace qorbel
