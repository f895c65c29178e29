#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qorbel {

/// The AS clause of a connect string, or /NOLOG.
enum class KvxAsCode { None, Sysdba, Sysoper, Nolog, Sysasm, Sysbackup, Sysdg, Syskm };

/// The parts of "[user[/password]][@identifier] [AS privilege] [EDITION=name]". They are views into the parsed text, so
/// the password is never copied.
struct KvxConnectString {
    std::string_view user;     ///< With its double quotes, if it had them; "/" for a text that begins with a lone "/".
    std::string_view password; ///< Without quotes.
    std::string_view identifier; ///< Without quotes.
    std::string_view edition;
    KvxAsCode asCode = KvxAsCode::None;
};

/// Splits a connect string; nothing when it is malformed. An empty text has empty parts.
std::optional<KvxConnectString> kvxConnStringParse2(std::string_view text);

/// How far a session may reach into the files of the machine that it runs on.
enum class KvxAccess {
    Full,
    Restricted, ///< No file but the default database.
    Web,        ///< That one too only when the host process named it in LOCAL or KORVAN_SID. Nor any other socket.
};

/// Whether an identifier (empty: the default one) names a database that this process opens itself.
bool KVXPIsConnectstringBEQ(std::string_view identifier);

/// Whether a session with this access may attach to the identifier (empty: the default one).
bool kvxIdentifierAllowed(std::string_view identifier, KvxAccess access);

/// Whether a PostgreSQL host, or one in a list of them, is the folder of a socket or an abstract socket.
bool namesLocalSocket(std::string_view host);

/// Where a connect identifier leads. Parts that it does not give are empty.
struct ConnectTarget {
    enum class Database { Sqlite, Postgres };

    Database database = Database::Sqlite;
    std::string path{}; ///< The SQLite file, or ":memory:".
    std::string host{};
    std::string port{};
    std::string databaseName{};
    std::string service{}; ///< A name in the PostgreSQL service file.

    bool operator==(const ConnectTarget&) const = default;
};

/// Resolves an identifier; an empty one stands for LOCAL, KORVAN_SID or the built-in default. Nothing when malformed.
std::optional<ConnectTarget> resolveConnectIdentifier(std::string_view identifier);

} // namespace qorbel
