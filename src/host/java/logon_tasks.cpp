/*
 * Carries out the connect and change-password tasks. Each reads the task's arguments into a Logon
 * and hands its work to keepSessionIf, which leases the session, runs the work under apiGuard and
 * marks the session for its end unless the work succeeds. The texts are checked before they reach
 * the logon or the password change, and a refusal is reported to the front end. The caller gets
 * back the handle, or kNoSession.
 */
#include "host/java/logon_tasks.h"

#include "host/embedding.h"
#include "host/java/policy.h"
#include "host/requests.h"
#include "kvx/text.h"

#include <algorithm>

namespace qorbel {
namespace {

// In bytes, for each text by itself: 2500 pass, 2501 are refused.
constexpr std::size_t kMaxLogonTextLength = 2500;

// The views point into the Task, which must outlive the Logon.
struct Logon {
    std::string_view user;
    std::string_view password;
    std::string_view identifier;
    std::uint32_t privilege = QORBEL_PRIVILEGE_NONE;
};

// Any other word, an empty one included, gives no privilege.
std::uint32_t privilegeOf(std::string_view word) {
    if (kvxNlsEqualsNoCase(word, "SYSDBA"))
        return QORBEL_PRIVILEGE_SYSDBA;
    return kvxNlsEqualsNoCase(word, "SYSOPER") ? QORBEL_PRIVILEGE_SYSOPER : QORBEL_PRIVILEGE_NONE;
}

bool refuse(SessionContext& session, MessageId message) {
    jniReportError(session, message);
    return false;
}

using LogonTexts = std::initializer_list<std::string_view>;

bool anyTooLong(LogonTexts texts) {
    return std::ranges::any_of(texts, [](std::string_view text) { return text.size() > kMaxLogonTextLength; });
}

/// Only what stands before a NUL would reach the logon.
bool anyUnreadable(LogonTexts texts) {
    return std::ranges::any_of(texts, [](std::string_view text) { return text.find('\0') != std::string_view::npos; });
}

bool checkTexts(SessionContext& session, LogonTexts texts) {
    if (anyTooLong(texts))
        return refuse(session, msg::logonTextTooLong);
    return !anyUnreadable(texts) || refuse(session, msg::logonTextUnreadable);
}

/// A text that is too long is told before a missing one, and that before one that cannot be read.
bool checkLogon(SessionContext& session, const Logon& logon) {
    const LogonTexts texts{logon.user, logon.password, logon.identifier};
    // With a user of 3000 bytes and no password this test is passed over, and checkTexts then
    // reports the length. An empty identifier is allowed.
    if (!anyTooLong(texts) && (logon.user.empty() || logon.password.empty()))
        return refuse(session, msg::logonNeedsUserAndPassword);
    return checkTexts(session, texts);
}

// Borrows the text. The length fits 32 bits because both tasks check the texts against
// kMaxLogonTextLength first.
CountedText counted(std::string_view text) {
    return {text.data(), static_cast<std::uint32_t>(text.size())};
}

bool logOn(const SessionLease& lease, const Logon& logon) {
    const CountedText user = counted(logon.user);
    const CountedText password = counted(logon.password);
    const CountedText identifier = counted(logon.identifier);
    if (szolmConnect(&lease.session(), &user, &password, &identifier, logon.privilege) != QORBEL_SUCCESS)
        return false;
    // Reached only after a successful logon, so a failed one leaves the answer of jniConnectedAs
    // as it was.
    lease.publishConnection();
    return true;
}

/// Runs `work` on a leased session, and ends the session unless that returns true.
template <class Work>
SessionHandle keepSessionIf(SessionHandle handle, JavaBinding& binding, Work work) {
    // When jniOpenSession has failed, the handle is kNoSession, the lease is empty and the work
    // never runs.
    const SessionLease lease(handle, binding);
    if (!lease)
        return kNoSession;
    if (apiGuard(lease.session(), [&] { return work(lease); }) == QORBEL_SUCCESS)
        return handle;
    // This only marks the session; the lease's destructor takes it out of the table and ends it.
    lease.endSession();
    return kNoSession;
}

} // namespace

SessionHandle jniConnectTask(const FrontEnd& frontEnd, const Task& task) {
    const Logon logon{task.argument(0), task.argument(1), task.argument(2), privilegeOf(task.argument(3))};
    // The mode is fixed when the session is made, so the privilege has to be known before that.
    const std::uint32_t mode = logon.privilege == QORBEL_PRIVILEGE_NONE ? QORBEL_MODE_WEB : QORBEL_MODE_WEB_PRIVILEGED;
    JavaBinding binding{frontEnd, PasswordState::LoggingOn};
    // The policy comes before the logon, so that its limits already hold when the session
    // connects. A failed logon still keeps the session if the binding has become Expired, so that
    // a change-password task can follow on the same handle.
    return keepSessionIf(jniOpenSession(mode), binding, [&](const SessionLease& lease) {
        jniApplyPolicy(lease.session());
        return checkLogon(lease.session(), logon) &&
               (logOn(lease, logon) || binding.passwordState == PasswordState::Expired);
    });
}

SessionHandle jniChangePasswordTask(SessionHandle handle, JavaBinding& binding, const Task& task) {
    const std::string_view oldPassword = task.argument(1);
    // The Logon carries the new password, ready for a logon after the change; its privilege stays
    // at none.
    const Logon logon{task.argument(0), task.argument(2), task.argument(3)};
    // The session is kept when the change is refused, or when it succeeds and no logon is asked
    // for. Only a logon that was asked for and fails returns false here, which ends the session.
    return keepSessionIf(handle, binding, [&](const SessionLease& lease) {
        SessionContext& session = lease.session();
        const bool changed = checkTexts(session, {logon.user, oldPassword, logon.password, logon.identifier}) &&
                             apiChangePassword(session, logon.user, oldPassword, logon.password);
        // After a refused change the user may try again.
        return !changed || !kvxNlsEqualsNoCase(task.argument(4), "true") || logOn(lease, logon);
    });
}

} // namespace qorbel
