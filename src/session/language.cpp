#include "session/language.h"

#include "db/call.h"
#include "kvx/date.h"
#include "kvx/system.h"
#include "kvx/text.h"
#include "session/messages.h"

#include <array>

namespace qorbel {
namespace {

constexpr std::size_t kMaxDateFormatLength = 59;
constexpr std::uint32_t kBadDateFormat = 2021;

} // namespace

void sesRefreshNls(SessionContext& session) {
    std::string_view text = kvxNlsCutBytes(dbConnection(session).language().dateFormat, kMaxDateFormatLength);
    if (text == session.dateFormat->text)
        return;
    std::optional<DateFormat> format = kvxDateFormatCompile(text);
    if (!format) {
        msgInternalError(session, kBadDateFormat, Severity::Continues);
        text = DateFormatRecord::kFallback;
        format = kvxDateFormatCompile(text);
    }
    session.dateFormat->text = text;
    session.dateFormat->length = std::max(text.size(), kvxDateFormatWidth(*format));
}

void sesCheckCharsetOption(SessionContext& session) {
    if (session.settings.shiftinout)
        msgError(session, msg::noShiftCharacters);
}

void sesReadLengthSemantics(SessionContext& session) {
    const bool characters = dbConnection(session).language().charSemantics;
    session.lengthSemantics = characters ? LengthSemantics::Char : LengthSemantics::Byte;
}

void sesReadEnvLengthSemantics(SessionContext& session) {
    const bool characters = kvxNlsEqualsNoCase(kvxSysGetEnv("NLS_LENGTH_SEMANTICS").value_or(""), "char");
    session.lengthSemantics = characters ? LengthSemantics::Char : LengthSemantics::Byte;
}

std::optional<Text> strFormatCurrentDate(SessionContext& session, std::string_view format) {
    const std::optional<DateFormat> compiled = kvxDateFormatCompile(format);
    if (!compiled)
        return std::nullopt;
    std::array<char, kDateTextSize> buffer{};
    return Text(kvxDateToText(kvxDateCurrent(), *compiled, buffer), session.memory);
}

} // namespace qorbel
