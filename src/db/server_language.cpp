#include "db/server_language.h"

#include "db/call.h"
#include "kvx/date.h"
#include "kvx/text.h"
#include "session/language.h"
#include "session/messages.h"

#include <algorithm>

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

void sesReadLengthSemantics(SessionContext& session) {
    const bool characters = dbConnection(session).language().charSemantics;
    session.lengthSemantics = characters ? LengthSemantics::Char : LengthSemantics::Byte;
}

} // namespace qorbel
