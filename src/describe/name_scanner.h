// Reads the parts of the name that follows DESCRIBE.
#pragma once

#include "session/context.h"

#include <optional>
#include <string_view>

namespace qorbel {

struct DescribedName {
    std::string_view text; ///< without its double quotes; may be empty
    bool quoted = false;
};

/// Takes a text in double quotes, or a plain name up to one of the `enders`. Nothing after a message.
std::optional<DescribedName> dscTakeNamePart(SessionContext& session, std::string_view& text,
                                             std::string_view enders = " .@");

/// Takes `character` if the text starts with it.
inline bool dscTake(std::string_view& text, char character) {
    const bool found = text.starts_with(character);
    text.remove_prefix(found ? 1 : 0);
    return found;
}

} // namespace qorbel
