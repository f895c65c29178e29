// SPOOL: a copy of the session's output in a file.
#pragma once

#include "output/writer.h"

namespace qorbel {

/// SPOOL [file [CREATE | REPLACE | APPEND] | OFF | OUT]: starts or stops spooling, or says where it goes.
bool cmdSpool(SessionContext& session, std::string_view args);

/// Ends the spool file's HTML document and closes the file, if one is open. False, after a message, when any of the
/// output did not reach it.
bool outCloseSpoolFiles(SessionContext& session);

} // namespace qorbel
