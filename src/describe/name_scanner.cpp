#include "describe/name_scanner.h"

#include "interp/scanner.h"
#include "session/messages.h"

namespace qorbel {

std::optional<DescribedName> dscTakeNamePart(SessionContext& session, std::string_view& text, std::string_view enders) {
    const bool quoted = dscTake(text, '"');
    const std::string_view part = text.substr(0, text.find_first_of(quoted ? "\"" : enders));
    text.remove_prefix(part.size());
    if (quoted && !dscTake(text, '"'))
        msgError(session, msg::closingQuoteMissing, "\"");
    else if (!quoted && !part.empty() && !lexIsPlainName(part))
        msgError(session, msg::badObjectName);
    else
        return DescribedName{part, quoted};
    return std::nullopt;
}

} // namespace qorbel
