// The commands that move the current buffer to and from files, and hand work to the operating system.
#pragma once

#include "session/context.h"

#include <string_view>

namespace qorbel {

/// SAVE [FILE] name [CREATE | REPLACE | APPEND]: writes the buffer to a file.
bool cmdSave(SessionContext& session, std::string_view args);

/// GET [FILE] name [LIST | NOLIST]: loads a file into the buffer, whole or not at all.
bool cmdGet(SessionContext& session, std::string_view args);

/// EDIT [name]: runs the editor on a file, or on the buffer by way of the EDITFILE.
bool cmdEdit(SessionContext& session, std::string_view args);

/// HOST [command]: runs a shell command, or a shell.
bool cmdHost(SessionContext& session, std::string_view args);

} // namespace qorbel
