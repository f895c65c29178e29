#pragma once

// The connection half of the call interface. A connection is first attached to a database, then carries one user
// session after another. It belongs to one thread, KVXBreak excepted.

#include "kvx/connect_string.h"
#include "kvx/error.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace qorbel {

struct Link;

/// The level of the call interface, 12.1.0.2.0, as five pairs of decimal digits.
constexpr std::uint32_t kKvxRelease = 1201000200;

/// Who logs on, and how.
struct KvxLogon {
    std::string_view user; ///< As typed: in double quotes it is exact, otherwise its case does not matter.
    std::string_view password;
    std::string_view edition{};
    KvxAsCode privilege = KvxAsCode::None;
    bool external = false;    ///< No name or password: the operating-system user and the database's own defaults.
    bool preliminary = false; ///< A privileged logon to an instance that is not running.
};

/// What a server says about itself and the session. A fact that it does not have is empty.
struct KvxServerFacts {
    std::uint32_t release = kKvxRelease;
    std::string versionText{};   ///< One line that names the database and, once it is known, its version.
    std::string serverBanner{};  ///< A notice to show on attaching.
    std::string sessionBanner{}; ///< A notice to show on logging on.
    std::string lastLoginTime{};
    std::uint32_t instanceType = 1; ///< 1 is a database instance.
    std::uint32_t volumesSupported = 0;
    bool hasAccounts = true;      ///< Users log on with passwords that PASSWORD can change.
    bool refusesSessions = false; ///< The instance of a preliminary logon runs, but lets no new session in.
};

/// The language settings of a session, which ALTER SESSION changes.
struct KvxLanguage {
    std::string dateFormat = "YYYY-MM-DD";
    bool charSemantics = false; ///< Lengths count characters rather than bytes.
};

/// A connection. Destroying it commits nothing.
class KvxConnection {
public:
    KvxConnection();
    ~KvxConnection();
    KvxConnection(const KvxConnection&) = delete;
    KvxConnection& operator=(const KvxConnection&) = delete;

    /// Whether it is attached and contact has not been lost. Asks the server nothing.
    bool isAlive() const;

    /// The facts of the attached server; complete once a session has begun.
    const KvxServerFacts& facts() const;

    /// The session's language settings, or the defaults without a session. Cheap enough to read after every statement.
    const KvxLanguage& language() const;

    /// Sets how far this connection may reach into local files, from now on: in KVXServerAttach and in statements.
    void setAccess(KvxAccess access);

    /// The layer's own side of the connection.
    const std::shared_ptr<Link>& link() const { return link_; }

private:
    std::shared_ptr<Link> link_;
};

/// How far an attach goes before anyone logs on.
enum class KvxAttachMode {
    Deferred, ///< Nothing is opened yet, so a server that cannot be reached shows in KVXSessionBegin.
    Probe,    ///< The database must answer now; the facts then hold its version where that needs no password.
};

/// Attaches to the database that `identifier` names (empty: the default one), dropping any earlier attachment. A probe
/// that finds no database there leaves the connection detached.
KvxStatus KVXServerAttach(KvxError& error, KvxConnection& connection, std::string_view identifier,
                          KvxAttachMode mode = KvxAttachMode::Deferred);

/// Detaches; a session that is still open is abandoned without a commit. Succeeds when not attached.
KvxStatus KVXServerDetach(KvxError& error, KvxConnection& connection);

/// Logs on to the attached database.
KvxStatus KVXSessionBegin(KvxError& error, KvxConnection& connection, const KvxLogon& logon);

/// Commits and logs off. The session has ended and its cursors are closed even when the commit fails.
KvxStatus KVXSessionEnd(KvxError& error, KvxConnection& connection);

/// Changes the password of `user` (quoted as in KvxLogon); `oldPassword` is empty when it was not asked for. After a
/// logon that failed because the password had expired, a successful change also completes that logon.
KvxStatus KVXPasswordChange(KvxError& error, KvxConnection& connection, std::string_view user,
                            std::string_view oldPassword, std::string_view newPassword);

/// Commits the pending work, if there is any.
KvxStatus KVXTransCommit(KvxError& error, KvxConnection& connection);

/// Undoes the pending work, if there is any.
KvxStatus KVXTransRollback(KvxError& error, KvxConnection& connection);

/// Takes the oldest waiting line of server output, valid until the next call; NoData when none is left. It costs no
/// round trip. When lines were lost to the buffer's limit, one Error follows the last line that was kept.
KvxStatus KVXOutputGetLine(KvxError& error, KvxConnection& connection, std::string_view& line);

/// Makes the running execute or fetch fail with kvn::kCancelled. Safe at any time, from another thread and from a
/// signal handler, which is why it takes no error handle.
void KVXBreak(KvxConnection& connection) noexcept;

} // namespace qorbel
