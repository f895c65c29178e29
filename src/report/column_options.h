// The options of a COLUMN or ATTRIBUTE command.
#pragma once

#include "report/column_settings.h"

namespace qorbel {

/// What one command says. An option that it does not name is absent.
struct ColumnOptions {
    std::optional<Text> alias;
    std::optional<Text> heading;
    std::optional<Text> format;
    std::optional<Text> nullText;
    std::optional<Text> oldValue;
    std::optional<Text> newValue;
    std::optional<ColumnJustify> justify;
    std::optional<WrapStyle> wrap;
    std::optional<bool> print;
    std::optional<bool> entmap;
    std::optional<bool> on;
    std::optional<bool> temporary;
    std::optional<std::int16_t> width;
    std::optional<std::int16_t> before;
    std::optional<std::int16_t> after;
    std::optional<char> underline;
    std::optional<char> headsep;

    std::optional<Text> like;
    bool possibly = false; ///< the name after LIKE need not exist
    bool fromDefaults = false;
    bool clear = false;
};

/// Reads options up to the end of the text. Nothing, after a message, when one is unknown or its value is bad.
std::optional<ColumnOptions> colReadOptions(SessionContext& session, std::string_view text, ColumnKind kind);

/// Lays the options over the settings. A new heading is split at `currentHeadsep`, unless the options name another.
void colApplyOptions(ColumnSettings& settings, const ColumnOptions& options, char currentHeadsep);

} // namespace qorbel
