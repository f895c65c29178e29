#include "interp/shortcuts.h"

#include "interp/file_commands.h"
#include "interp/reader.h"
#include "interp/restrictions.h"
#include "interp/scripts.h"
#include "interp/substitution.h"
#include "session/messages.h"
#include "session/text.h"

namespace qorbel {
namespace {

/// Makes `args` of what follows the shortcut: without a final SQLTERMINATOR, and with its variables substituted.
ShortcutResult expandArguments(SessionContext& session, std::string_view text, Text& args) {
    text = strTrim(text);
    if (text.ends_with(session.settings.sqlterminator))
        text.remove_suffix(1);
    const Expansion expansion = substExpandLine(session, text, args, kLineLimit);
    if (expansion == Expansion::Overflow) {
        msgError(session, msg::substitutionTooLong, kLineLimit, 1);
        return ShortcutResult::TooLong;
    }
    return expansion == Expansion::Abandoned ? ShortcutResult::Failed : ShortcutResult::Done;
}

} // namespace

ShortcutResult rdrRunStartShortcut(SessionContext& session, std::string_view line) {
    const bool beside = line.starts_with("@@");
    if (!cmdCheckAllowed(session, "start", beside ? "@@ (START)" : "@ (START)"))
        return ShortcutResult::Failed;
    Text args(session.memory);
    const ShortcutResult expanded = expandArguments(session, line.substr(beside ? 2 : 1), args);
    if (expanded != ShortcutResult::Done)
        return expanded;
    const bool started = (beside ? scrStartBeside : cmdStart)(session, strSkipSpaces(args));
    return started ? ShortcutResult::Done : ShortcutResult::Failed;
}

void rdrRunHostShortcut(SessionContext& session, std::string_view line) {
    Text command(session.memory);
    if (cmdCheckHostCharAllowed(session) && expandArguments(session, line.substr(1), command) == ShortcutResult::Done)
        cmdHost(session, command);
}

} // namespace qorbel
