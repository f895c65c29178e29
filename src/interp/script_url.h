// Scripts that are read from URLs.
#pragma once

#include "kvx/url.h"
#include "session/context.h"

#include <string_view>

namespace qorbel {

/// Downloads a script into `text`, whole or not at all. On failure `errorText` says why; nothing is printed.
/// The web variant needs the host's permission.
bool scrReadUrl(SessionContext& session, std::string_view url, Text& text, Text& errorText);

} // namespace qorbel
