#include "db/password.h"

#include "db/connection.h"
#include "db/errors.h"
#include "interp/host_input.h"
#include "interp/reader.h"
#include "interp/scanner.h"
#include "kvx/scope.h"
#include "session/messages.h"

#include <algorithm>
#include <array>

namespace qorbel {
namespace {

/// The server took the new password, but the user has no right to begin a session.
constexpr int kChangedButNoSession = 1045;

/// The names that privileged logons go by, whichever account they were made with.
constexpr std::string_view kPrivilegedUsers[] = {"SYS", "SYSBACKUP", "SYSDG", "PUBLIC", "SYSKM"};

bool hasPrivilegedName(const ConnectInfo& connection) {
    return std::ranges::find(kPrivilegedUsers, connection.user) != std::end(kPrivilegedUsers);
}

/// The connected user, written as the logon wrote it: in double quotes or not.
Text connectedUser(const ConnectInfo& connection) {
    const bool quoted = connection.userName.starts_with('"') && !hasPrivilegedName(connection);
    return quoted ? lexQuoteIdentifier(connection.user, connection.memory) : connection.user;
}

/// Whether a name as typed, exact in double quotes and otherwise in any case, stands for the connected user.
bool isConnectedUser(const ConnectInfo& connection, std::string_view name) {
    return name == lexQuoteIdentifier(connection.user, connection.memory) || lexEqualNoCase(name, connection.user);
}

/// Whether the name stands for the account whose password the session keeps for logging on again.
bool isLogonAccount(const ConnectInfo& connection, std::string_view name) {
    return hasPrivilegedName(connection) ? lexEqualNoCase(name, connection.userName)
                                         : isConnectedUser(connection, name);
}

/// Users must prove their own password, unless they name the account with which they made a privileged logon.
bool needsOldPassword(const ConnectInfo& connection, std::string_view givenUser) {
    if (givenUser.empty())
        return true;
    return isConnectedUser(connection, givenUser) &&
           !(hasPrivilegedName(connection) && givenUser == connection.userName);
}

bool reportUnchanged(SessionContext& session) {
    msgInfo(session, msg::passwordUnchanged);
    return false;
}

/// Sends the change and says how it went.
bool sendChange(SessionContext& session, std::string_view user, std::string_view oldPassword,
                std::string_view newPassword) {
    const KvxStatus status = connChangePasswordNoPrompt(session, user, oldPassword, newPassword);
    const int code = dbReportStatus(session, status);
    if (!kvxSucceeded(status) && code != kChangedButNoSession)
        return reportUnchanged(session);
    msgInfo(session, msg::passwordChanged);
    return kvxSucceeded(status);
}

bool readPassword(SessionContext& session, MessageId prompt, Secret& answer) {
    std::array<char, kLineLimit + 1> buffer{};
    const ScopeExit wipe([&] { memWipe(buffer.data(), buffer.size()); });
    const HostReply reply = rdrReadAnswer(session, buffer, msgGetText(session, prompt), ReadMode::Hidden);
    answer.assign(reply.text);
    return reply.ok() && !sesInterrupted(session);
}

} // namespace

std::optional<PasswordAnswers> osPromptPasswords(SessionContext& session, std::string_view user, bool askForOld) {
    msgInfo(session, msg::changingPassword, user);
    PasswordAnswers answers{session.memory};
    if ((askForOld && !readPassword(session, msg::oldPasswordPrompt, answers.oldPassword)) ||
        !readPassword(session, msg::newPasswordPrompt, answers.newPassword) ||
        !readPassword(session, msg::retypePasswordPrompt, answers.retyped))
        return std::nullopt;
    return answers;
}

bool cmdPassword(SessionContext& session, std::string_view args) {
    args = strSkipSpaces(args);
    if (args.empty())
        return connChangePassword(session, {}, {}, PasswordChangeMode::Connected);

    const bool exact = args.starts_with('"');
    const std::optional<Text> user = lexReadArgument(session, args, kAnyLength);
    return user && connChangePassword(session, exact ? lexQuoteIdentifier(*user, session.memory) : *user, {},
                                      PasswordChangeMode::Connected);
}

bool connChangePassword(SessionContext& session, std::string_view givenUser, std::string_view oldPassword,
                        PasswordChangeMode mode) {
    if (mode == PasswordChangeMode::Connected && !requireConnection(session, "PASSWORD"))
        return false;
    const ConnectInfo& connection = *session.connection;
    const Text user = givenUser.empty() ? connectedUser(connection) : Text(givenUser, session.memory);
    // The database refuses the change in its own words, and nobody types a password for nothing.
    if (!dbConnection(session).facts().hasAccounts)
        return sendChange(session, user, {}, {});

    const bool askForOld = oldPassword.empty() && needsOldPassword(connection, givenUser);
    const std::optional<PasswordAnswers> answers = osPromptPasswords(session, user, askForOld);
    if (!answers)
        return reportUnchanged(session);
    const std::string_view newPassword = answers->newPassword.view();
    if (newPassword != answers->retyped.view()) {
        msgError(session, msg::passwordsDiffer);
        return reportUnchanged(session);
    }

    if (!sendChange(session, user, askForOld ? answers->oldPassword.view() : oldPassword, newPassword))
        return false;
    if (mode == PasswordChangeMode::Logon || isLogonAccount(connection, user))
        connSetPassword(session, newPassword);
    return true;
}

KvxStatus connChangePasswordNoPrompt(SessionContext& session, std::string_view user, std::string_view oldPassword,
                                     std::string_view newPassword) {
    return dbCall(session, KVXPasswordChange, dbConnection(session), user, oldPassword, newPassword);
}

} // namespace qorbel
