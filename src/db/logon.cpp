#include "db/logon.h"

#include "db/after_logon.h"
#include "db/attach.h"
#include "db/connection.h"
#include "db/credentials.h"
#include "db/errors.h"
#include "db/identifier.h"
#include "db/password.h"
#include "interp/exit.h"
#include "interp/reader.h"
#include "interp/variables.h"
#include "output/html.h"
#include "output/writer.h"
#include "session/exit.h"
#include "session/messages.h"
#include "session/text.h"
#include "sysvar/sysvar.h"

#include <algorithm>
#include <array>

namespace qorbel {
namespace {

constexpr std::string_view kServerName = "KORVAN";

constexpr unsigned kMostLogonTries = 3;

constexpr int kAccountLocked = 28000;
constexpr int kNoSuchEdition = 38802;
constexpr int kNoPreliminaryLogon = 24542;

/// The only warnings of a logon that are shown: they are about a password that will soon stop working.
constexpr std::array kPasswordWarnings{28002, 28007, 28011, 28054, 28055};

/// Refusals that a preliminary logon would meet as well.
constexpr std::array kFinalRefusals{kvn::kTooManySessions, kvn::kBadLogon, kvn::kNotAllowed, kAccountLocked,
                                    kNoSuchEdition};

bool isAmong(int code, const auto& codes) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

bool isNetworkError(int code) {
    return (code >= 12150 && code <= 12299) || (code >= 12500 && code <= 12699);
}

void printFlaggerNotice(SessionContext& session) {
    if (session.settings.flagger == Flagger::Off)
        return;
    msgInfo(session, msg::flaggerNotice, "");
    msgPrint(session, MessageKind::Continuation, msg::flaggerExtension, sysvFlaggerWord(session.settings.flagger));
}

/// After a refused CONNECT, the statements meant for the new connection must not run on the old one. Returns false.
bool dropConnection(SessionContext& session) {
    if (connIsConnected(session)) {
        connLogoff(session);
        msgInfo(session, msg::connectionDropped);
        connSetUserVariables(session);
    }
    return false;
}

// What a session may ask for

/// The web variant cannot prompt, so the text must name a user and a password, or be "/" with a privilege.
bool connWebParseConnectString(SessionContext& session, const std::optional<KvxConnectString>& parts,
                               bool hasPassword) {
    if (parts && !parts->user.empty()) {
        const bool privileged = parts->asCode != KvxAsCode::None && parts->asCode != KvxAsCode::Nolog;
        if (hasPassword || !parts->password.empty() || (parts->user.starts_with('/') && privileged))
            return true;
    }
    msgError(session, msg::invalidOption);
    msgPrint(session, MessageKind::Continuation, msg::webConnectUsage);
    msgPrint(session, MessageKind::Continuation, msg::webConnectUsageNote);
    return false;
}

bool connWebCheckIdentifier(SessionContext& session, std::string_view text, bool hasPassword) {
    const std::optional<KvxConnectString> parts = kvxConnStringParse2(text);
    if (!connWebParseConnectString(session, parts, hasPassword))
        return false;
    if (!connCheckNoBeqOrCommand(text))
        return msgError(session, msg::localConnectionRefused);
    return connCheckAllowedList(session, parts->identifier);
}

/// Checks as much of a logon as is known. Until it is `complete`, a reply may still name a database.
bool isPermitted(SessionContext& session, const Credentials& credentials, bool complete) {
    const bool databaseKnown = complete || !credentials.identifier.empty();
    if (databaseKnown && !connCheckLocalAccess(session, connEffectiveIdentifier(session, credentials.identifier)))
        return dropConnection(session);
    if (session.host.privilegedLogonRefused && credentials.isPrivileged())
        return msgError(session, msg::privilegedLogonRefused);
    return true;
}

bool gatherCredentials(SessionContext& session, std::string_view text, Credentials& credentials) {
    if (!strSkipSpaces(text).empty() &&
        !(connReadConnectString(session, text, credentials) && isPermitted(session, credentials, false) &&
          connPromptCredentials(session, credentials)))
        return false;
    return credentials.asCode == KvxAsCode::Nolog || isPermitted(session, credentials, true);
}

// The server's answer

/// A privileged user may still reach an instance that cannot take a full logon, in order to start or mend it.
bool logOnPreliminarily(SessionContext& session, KvxLogon logon) {
    const KvxError firstError = session.clientHandles->errorHandle;
    const bool instanceDown = firstError.code() == kvn::kServerDown;
    logon.preliminary = true;
    const KvxStatus status = connOpenSession(session, logon);
    if (kvxSucceeded(status)) {
        if (!instanceDown)
            session.connection->state = ConnectionState::PreliminaryAfterRefusal;
        return true;
    }
    if (!instanceDown && dbGetErrorCode(session, status) == kNoPreliminaryLogon && !firstError.records.empty()) {
        // The first refusal says why the user cannot log on.
        outWrite(session, OutputStream::Messages, "%s\n",
                 msgFormat(session, msg::errorHeading, std::string_view(firstError.records.front().text)));
        cmdNoteFailedStatement(session);
    } else {
        dbReportStatus(session, status);
    }
    return false;
}

bool renewExpiredPassword(SessionContext& session, const KvxLogon& logon) {
    if (session.host.webMode || session.status.exitRequested ||
        !connChangePassword(session, logon.user, logon.password, PasswordChangeMode::Logon))
        return false;
    connNoteSessionBegun(session, logon);
    return true;
}

enum class SessionStart { Begun, Failed, EditionUnreachable };

/// Whether a preliminary logon may succeed where the full one met this error.
bool mayTryPreliminarily(const SessionContext& session, const Credentials& credentials, int code) {
    return credentials.isPrivileged() && session.connection->serverAttached && !isNetworkError(code) &&
           !isAmong(code, kFinalRefusals);
}

/// Logs on by whatever way the server leaves open, and keeps the password that worked. Failures have been reported.
SessionStart beginSession(SessionContext& session, const Credentials& credentials) {
    const KvxLogon logon = credentials.logon();
    const KvxStatus status = connAttachAndLogon(session, credentials.identifier, logon);
    const int code = dbGetErrorCode(session, status);

    if (kvxSucceeded(status)) {
        if (isAmong(code, kPasswordWarnings))
            dbReportStatus(session, status);
    } else if (code == kvn::kServerDown && !logon.edition.empty()) {
        msgError(session, msg::notAvailable, kServerName);
        msgError(session, msg::editionNeedsInstance);
        return SessionStart::EditionUnreachable;
    } else if (code == kvn::kPasswordExpired) {
        dbReportStatus(session, status);
        return renewExpiredPassword(session, logon) ? SessionStart::Begun : SessionStart::Failed;
    } else if (!mayTryPreliminarily(session, credentials, code)) {
        dbReportStatus(session, status);
        return SessionStart::Failed;
    } else if (!logOnPreliminarily(session, logon)) {
        return SessionStart::Failed;
    }
    connSetPassword(session, logon.password);
    return SessionStart::Begun;
}

/// A session whose profile cannot be applied must not go on without it.
void abandonSession(SessionContext& session) {
    connLogoff(session);
    connSetUserVariables(session);
    if (session.status.exitStatus == 0)
        session.status.exitStatus = 1;
    sesExit(session);
}

// Around the logon

void confirmLogon(SessionContext& session) {
    if (session.connection->prelimRequested)
        msgInfo(session, msg::preliminaryConnection);
    else
        msgInfo(session, connIsPreliminary(session)
                             ? (connInstanceRefusesSessions(session) ? msg::connectedToClosedInstance
                                                                     : msg::connectedToIdleInstance)
                             : msg::connected);
}

/// Starts the profiles with ECHO off. The reader restores it when they have ended.
void startProfilesQuietly(SessionContext& session) {
    const std::int32_t level = session.status.scriptLevel;
    connRunStartupScripts(session);
    if (session.status.scriptLevel == level)
        return;
    ReaderState& reader = *session.reader;
    if (reader.savedEchoLevel == kNoSavedEcho) {
        reader.savedEcho = session.settings.echo;
        reader.savedEchoLevel = level;
    }
    session.settings.echo = false;
}

void confirmLogoff(SessionContext& session, bool clean) {
    const SubstVariable* version = substFindDefine(session, "_K_VERSION");
    const bool known = version && version->value.type == SubstVariableType::Char;
    const std::string_view banner = known ? std::string_view(version->value.text) : kServerName;
    if (banner.empty())
        return msgInfo(session, msg::disconnected);

    if (htmlIsOn(session) && session.markup->startupDocument)
        htmlOpenUnlessOpen(session, HtmlTag::Pre);
    msgInfo(session, msg::disconnectedFrom, banner, clean ? "" : msgGetText(session, msg::withErrors));
    htmlCloseIfOpen(session, HtmlTag::Pre);
}

} // namespace

bool connLogon(SessionContext& session, std::string_view connectText, std::string_view password) {
    Credentials credentials{session.memory};
    credentials.password.assign(password);
    if (!gatherCredentials(session, connectText, credentials))
        return false;

    const bool replacing = connIsConnected(session) && dbConnection(session).isAlive();
    if (connIsConnected(session)) {
        connLogoff(session);
        connClearServerVersion(session);
    }
    const bool wanted = !session.status.exitRequested && credentials.asCode != KvxAsCode::Nolog;
    const SessionStart start = wanted ? beginSession(session, credentials) : SessionStart::Failed;
    if (start != SessionStart::Begun) {
        if (replacing && start == SessionStart::Failed)
            msgInfo(session, msg::connectionDropped);
        connSetUserVariables(session);
        return false;
    }
    if (connAfterLogon(session, credentials.user))
        return true;
    abandonSession(session);
    return false;
}

bool cmdConnect(SessionContext& session, std::string_view args) {
    return connConnect(session, args, {});
}

bool connConnect(SessionContext& session, std::string_view args, std::string_view password) {
    printFlaggerNotice(session);
    if (session.host.webMode && !connWebCheckIdentifier(session, args, !password.empty()))
        return dropConnection(session);

    Secret text(args, session.memory);
    if (text.empty() && connPromptConnectString(session, text) != ReplyStatus::Given)
        return false;
    if (!connLogon(session, text.view(), password))
        return false;

    if (!session.host.silent)
        confirmLogon(session);
    if (session.settings.flagger != Flagger::Off)
        sysvSetFlagger(session, session.settings.flagger);
    if (sysvCompatibilityAtLeast(session, {10, 0}))
        startProfilesQuietly(session);
    return true;
}

bool cmdDisconnect(SessionContext& session, std::string_view) {
    printFlaggerNotice(session);
    const bool wasConnected = connIsConnected(session);
    const bool clean = connLogoff(session);
    if (wasConnected && !session.host.silent && !session.host.suppressBanner)
        confirmLogoff(session, clean);
    connSetUserVariables(session);
    return clean;
}

LogonOutcome connPromptLogon(SessionContext& session, std::string_view connectText, unsigned tries) {
    Secret text(connectText, session.memory);
    ReplyStatus status = ReplyStatus::Given;
    if (strSkipSpaces(connectText).empty()) {
        status = ReplyStatus::TooLong;
        for (unsigned asked = 0; asked < tries && status == ReplyStatus::TooLong; ++asked)
            status = connPromptConnectString(session, text);
    }
    if (status == ReplyStatus::EndOfInput)
        return LogonOutcome::EndOfInput;
    if (status == ReplyStatus::TooLong)
        msgError(session, msg::logonAnswersTooLong, kMostLogonTries);
    return status == ReplyStatus::Given && connLogon(session, text.view()) ? LogonOutcome::LoggedOn
                                                                           : LogonOutcome::Failed;
}

} // namespace qorbel
