/*
 * Brings language settings into the session: a message for an option without effect, the length
 * semantics, and the present date as text.
 */
#include "session/language.h"

#include "kvx/date.h"
#include "kvx/system.h"
#include "kvx/text.h"
#include "session/messages.h"

#include <array>

namespace qorbel {

void sesCheckCharsetOption(SessionContext& session) {
    if (session.settings.shiftinout)
        msgError(session, msg::noShiftCharacters);
}

void sesReadEnvLengthSemantics(SessionContext& session) {
    // An unset variable reads as empty text, so it gives Byte, as does any value but CHAR in
    // either case.
    const bool characters = kvxNlsEqualsNoCase(kvxSysGetEnv("NLS_LENGTH_SEMANTICS").value_or(""), "char");
    session.lengthSemantics = characters ? LengthSemantics::Char : LengthSemantics::Byte;
}

std::optional<Text> strFormatCurrentDate(SessionContext& session, std::string_view format) {
    const std::optional<DateFormat> compiled = kvxDateFormatCompile(format);
    if (!compiled)
        return std::nullopt;
    std::array<char, kDateTextSize> buffer{};
    // The result is built in session memory, so it outlives the local buffer.
    return Text(kvxDateToText(kvxDateCurrent(), *compiled, buffer), session.memory);
}

} // namespace qorbel
