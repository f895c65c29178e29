// The server's text forms of composite values, (1,"a b",), and of arrays, {1,NULL,3}.
#pragma once

#include "kvx/describe.h"

namespace qorbel::postgres {

/// Whether a value starts as one of those forms does.
constexpr bool looksStructured(std::string_view value) {
    return value.starts_with('(') || value.starts_with('{') || value.starts_with('[');
}

/// As Driver::readObject.
void splitObjectText(const KvxObjectType& type, std::string_view text, KvxInstance& instance);

} // namespace qorbel::postgres
