// The name that the older DESCRIBE takes, name[.name[.name]][@link] [column], and what the dictionary says it is.
#pragma once

#include "describe/name_scanner.h"
#include "kvx/own_statements.h"

namespace qorbel {

using own::ObjectTypeCodeV7;

/// It refers to the command's text.
struct ObjectNameParts {
    Vector<DescribedName> parts;
    std::string_view dbLink{};
    std::string_view written{};   ///< the parts and the link, as they were typed
    std::optional<Text> column{}; ///< ready to stand in a statement
};

/// Nothing after a message.
std::optional<ObjectNameParts> dscParseObjectNameV7(SessionContext& session, std::string_view text);

/// The kind of object that a name leads to: None when the dictionary has none, or cannot be asked.
/// Nothing, after a message, for a member of something that is no package.
std::optional<ObjectTypeCodeV7> dscResolveNameV7(SessionContext& session, const ObjectNameParts& name);

} // namespace qorbel
