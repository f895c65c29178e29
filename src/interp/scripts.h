// The input stack: the base input, and the scripts that run on top of it. Starting a script only pushes a level; the
// reader takes its lines from the next read on.
#pragma once

#include "session/context.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace qorbel {

struct FileRecord;

inline constexpr std::size_t kMaxScriptDepth = 20;

/// One running script: an open file, or the text of a download.
struct ScriptFrame {
    Memory memory;
    Text name{memory}; ///< the file's full name, or the URL without its user and password
    Owned<FileRecord> file{};
    Text url{memory};
    Text text{memory};
    std::string_view textCursor{}; ///< what is left of `text`
};

struct ScriptStack {
    Memory memory;
    std::optional<std::string_view> baseText{}; ///< what is left of the caller's text; without one, the host is asked
    Vector<Owned<ScriptFrame>> inputFrames{memory}; ///< the running script last
};

/// Makes a text the base input. It must stay as it is until another takes its place.
void scrSetBaseText(SessionContext& session, std::string_view text);

/// The name of the running script; empty at the base input.
std::string_view scrCurrentName(const SessionContext& session);

/// START name [argument ...]: defines the arguments as the variables 1, 2, ... and starts a file or a URL.
bool cmdStart(SessionContext& session, std::string_view args);

/// @@name [argument ...]: like START, but a relative name lies beside the running script.
bool scrStartBeside(SessionContext& session, std::string_view args);

/// Starts $KORVAN_HOME/qorbel/admin/glogin.sql. False, without a word, when there is none.
bool scrStartSiteProfile(SessionContext& session);

/// Starts LOGIN.SQL or else login.sql, from the working folder or SQLPATH. False, without a word, when there is none.
bool scrStartUserProfile(SessionContext& session);

/// Ends the running script. False at the base input.
bool scrEndScript(SessionContext& session);

/// Ends every script, the innermost first.
void scrEndAllScripts(SessionContext& session);

} // namespace qorbel
