// The words of a COPY command.
#pragma once

#include "copy/cpytbl/cpytbl.h"

namespace qorbel {

/// Fills a request from the command's arguments, to which its query then refers, and asks for missing passwords.
/// False when they are wrong, which has been reported, or when a question was interrupted.
bool cpyParseCommand(SessionContext& session, std::string_view args, CopyRequest& request);

} // namespace qorbel
