#pragma once

// The layout of an XML value that SET XMLFORMAT asks for.

#include "kvx/storage.h"

#include <optional>
#include <string_view>

namespace qorbel {

/// Lays a document or a fragment out one element to a line, two blanks deeper for each level. An element that holds
/// nothing but text stays on one line with it. Nothing when the tags do not nest, so that the text is shown as it is.
/// The layout stops once it holds `maxBytes`, as the blanks of a deep document could take far more than the document.
std::optional<Text> kvxXmlIndent(std::string_view xml, std::size_t maxBytes, Memory memory);

} // namespace qorbel
