#pragma once

// The names by which drivers look objects up.

#include "kvx/describe.h"

namespace qorbel {

/// One part of a dotted name, without its double quotes.
struct SqlName {
    std::string text;
    bool quoted = false;
};

struct ObjectName {
    std::optional<SqlName> schema;
    SqlName object;
    std::string link{};
};

struct DottedName {
    std::vector<SqlName> parts;
    std::string link{};

    /// What the first `count` parts name; nothing unless they are one or two.
    std::optional<ObjectName> leading(std::size_t count) const;
};

/// Reads name[.name ...][@link]. A text of any other form has no parts.
DottedName parseDottedName(std::string_view text);

/// The name of a synonym's target.
ObjectName nameOf(const SynonymTarget& target);

/// A result column as an item of a description.
DescribedItem itemOf(const KvxColumn& column);

} // namespace qorbel
