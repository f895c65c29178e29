#pragma once

// The help file, help.txt beside the message files. A line "@@ TOPIC" starts a topic, and what comes before the first
// is ignored.

#include "kvx/rows.h"

namespace qorbel {

/// The lines of every topic whose name matches a LIKE pattern, in the order of the names. Throws when there is no file.
Rows readHelpTopics(std::string_view pattern);

} // namespace qorbel
