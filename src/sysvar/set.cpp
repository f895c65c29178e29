// The SET command.
#include "session/messages.h"
#include "session/text.h"
#include "sysvar/fields.h"

namespace qorbel {

bool cmdSet(SessionContext& session, std::string_view args) {
    if (args.empty())
        return msgError(session, msg::setNeedsOption);
    while (!strSkipSpaces(args).empty()) {
        const SystemVariableEntry* variable = sysvReadName(session, args, VariableUse::Set);
        if (!variable)
            return false;
        args = strSkipSpaces(args);
        const auto set = variable->handlers.set ? variable->handlers.set : sysvSetField;
        if (!set(session, *variable, args))
            return false;
    }
    return true;
}

} // namespace qorbel
