// The variables that tell about the session's state rather than hold a setting.
#include "db/connection.h"
#include "interp/restrictions.h"
#include "interp/scanner.h"
#include "kvx/connection.h"
#include "output/writer.h"
#include "report/page.h"
#include "report/titles.h"
#include "session/messages.h"
#include "sysvar/fields.h"
#include "sysvar/special.h"
#include "sysvar/values.h"

namespace qorbel {
namespace {

constexpr std::uint32_t kMaxPageNumber = 99999;

template <TitleRecord TitleSet::*Member>
void showPageTitle(SessionContext& session, const SystemVariableEntry& variable) {
    const TitleRecord& title = (*session.titles).*Member;
    const std::size_t length = title.text.size();
    if (length == 0)
        msgInfo(session, msg::showTitleEmpty, variable.name, sysvOnOff(title.on));
    else
        msgInfo(session, length == 1 ? msg::showTitleOneByte : msg::showTitle, variable.name, sysvOnOff(title.on),
                length, title.text);
}

template <TitleRecord TitleSet::*Member>
void showReportTitle(SessionContext& session, const SystemVariableEntry& variable) {
    const TitleRecord& title = (*session.titles).*Member;
    const std::size_t length = title.text.size();
    const std::string_view page = title.page ? "page " : "";
    if (length == 0)
        msgInfo(session, msg::showReportTitleEmpty, variable.name, sysvOnOff(title.on), page, "NULL");
    else
        msgInfo(session, length == 1 ? msg::showReportTitleOneByte : msg::showReportTitle, variable.name,
                sysvOnOff(title.on), page, length, title.text);
}

Text ttitleValue(const SessionContext& session, ValueForm) {
    return Text(sysvOnOff(session.titles->ttitle.on), session.memory);
}

std::int64_t lineNumber(const SessionContext& session) {
    return std::int64_t{session.settings.pagesize} - session.page->linesLeft;
}

PseudoValue lineNumberReference(const SessionContext& session) {
    return sysvPseudoNumber(session, session.settings.pagesize == 0 ? 0 : lineNumber(session));
}

std::int64_t pageNumber(const SessionContext& session) {
    return session.page->pno;
}

bool setPageNumber(SessionContext& session, const SystemVariableEntry& variable, std::string_view& text) {
    const auto number = sysvReadNumber(session, variable, text, 0, kMaxPageNumber);
    return number && sysvStore(session, variable, session.page->pno, *number);
}

template <std::uint32_t RunStatus::*Member>
std::int64_t errorCode(const SessionContext& session) {
    return session.status.*Member;
}

std::int64_t serverRelease(const SessionContext& session) {
    return session.release.decimal();
}

std::int64_t restrictLevel(const SessionContext& session) {
    return cmdGetRestrictLevel(session);
}

Text spoolValue(const SessionContext& session, ValueForm) {
    return Text(sysvOnOff(outIsSpooling(session)), session.memory);
}

Text userValue(const SessionContext& session, ValueForm) {
    return session.connection->user;
}

void showUser(SessionContext& session, const SystemVariableEntry&) {
    msgInfo(session, msg::showUser, session.connection->user);
}

Text clientVersionValue(const SessionContext& session, ValueForm) {
    constexpr Version kClient = Version::fromDecimal(kKvxRelease);
    return strFormat(session.memory, "%s.%d.%d", strFormatVersion(kClient, session.memory), kClient.update,
                     kClient.patch);
}

/// The kind of file layer that serves a name. There is only one, the operating system's files.
void showVfstype(SessionContext& session, std::string_view& text) {
    if (!text.empty() && !lexReadArgument(session, text, kAnyLength))
        text = {};
    outPrintf(session, OutputStream::Normal, "OSF\n");
}

template <PseudoValue::Kind Buffer>
PseudoValue bufferReference(const SessionContext& session) {
    return {Buffer, Text(session.memory)};
}

} // namespace

namespace special {

const Handlers kBtitle{.show = showPageTitle<&TitleSet::btitle>};
const Handlers kClientVersion{.value = clientVersionValue};
const Handlers kCommandBuffer{.reference = bufferReference<PseudoValue::Kind::CommandBuffer>};
const Handlers kLno{.number = lineNumber, .reference = lineNumberReference};
const Handlers kOscode{.number = errorCode<&RunStatus::oscode>};
const Handlers kPno{.set = setPageNumber, .number = pageNumber};
const Handlers kRelease{.number = serverRelease};
const Handlers kRepfooter{.show = showReportTitle<&TitleSet::repfooter>};
const Handlers kRepheader{.show = showReportTitle<&TitleSet::repheader>};
const Handlers kRestrict{.number = restrictLevel};
const Handlers kSpool{.value = spoolValue};
const Handlers kSqlBuffer{.reference = bufferReference<PseudoValue::Kind::SqlBuffer>};
const Handlers kSqlcode{.number = errorCode<&RunStatus::sqlcode>};
const Handlers kTtitle{.value = ttitleValue, .show = showPageTitle<&TitleSet::ttitle>};
const Handlers kUser{.value = userValue, .show = showUser};
const Handlers kVfstype{.subject = showVfstype};

} // namespace special
} // namespace qorbel
