// The stand-alone program's arguments: [options] [logon] [@script [argument ...]]
#pragma once

#include "session/context.h"

#include <span>

namespace qorbel {

/// What the arguments ask for, besides the settings that the options store in the session.
struct CommandLine {
    static constexpr unsigned kUsualLogonAttempts = 3;

    Memory memory;
    unsigned logonAttempts = kUsualLogonAttempts;
    bool htmlDocument = false;
    Secret logonText{memory}; ///< empty when the logon is to be asked for
    Text startText{memory};   ///< the arguments of START; empty without a script
};

enum class CommandLineVerdict { Run, ShowRelease, Refused };

/// Reads the arguments behind the program's name. The logon among them is overwritten with blanks, which takes it out
/// of the list of processes. The document that -MARKUP asks for begins behind the last option.
CommandLineVerdict sesReadCommandLine(SessionContext& session, std::span<char*> arguments, CommandLine& line);

/// Whether the logon text asks for no connection at all.
bool sesIsNolog(const CommandLine& line);

} // namespace qorbel
