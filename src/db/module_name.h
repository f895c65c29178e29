// SET APPINFO: tells the server which script the session is running.
#pragma once

#include "session/context.h"

#include <cstddef>
#include <string_view>

namespace qorbel {

inline constexpr std::size_t kMaxModuleNameLength = 48;

struct ModuleNameStack {
    Memory memory;
    bool on = false;                    ///< a running script lends the module its name
    Text defaultName{"Qorbel", memory}; ///< the module outside scripts, and in them while APPINFO is off
};

/// Switches APPINFO off and gives it the default name of the session's variant.
void dbNewModuleNameStack(SessionContext& session);

/// SET APPINFO ON or OFF. False when the server refused the name, which has been reported.
bool dbSetModule(SessionContext& session, bool on);

/// SET APPINFO text, of at most kMaxModuleNameLength characters. False as above.
bool dbSetModuleText(SessionContext& session, std::string_view text);

/// To be called when a script has started, and when one has ended: the innermost script now names the module.
void dbPushModule(SessionContext& session);
void dbPopModule(SessionContext& session);

} // namespace qorbel
