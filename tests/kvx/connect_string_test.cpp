/*
 * Follows what a user types at logon on its way to a database. The text is first split into user,
 * password, identifier, edition and role. The identifier is then resolved to a SQLite file, or to
 * a PostgreSQL address or service, and a separate check decides which identifiers a restricted or
 * web session may use. LOCAL and KORVAN_SID in the environment influence that, so the tests
 * concerned clear both first.
 */
#include "kvx/connect_string.h"
#include "kvx/scope.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace qorbel {
namespace {

using enum KvxAsCode;

// Both variables change what an empty identifier means, so values left in the environment would
// make the results depend on the machine.
void clearDefaults() {
    unsetenv("LOCAL");
    unsetenv("KORVAN_SID");
}

TEST(ConnectString, SplitsIntoParts) {
    // Trailing fields left out of an expected value keep their defaults. A quoted user keeps its
    // quotes while a quoted password loses them, and inside quotes "/" and "@" separate nothing.
    // "as" starts a role only when a role follows, so in "as/pw" it is a user.
    const std::pair<std::string_view, KvxConnectString> cases[] = {
        {"  ", {}},
        {"ines", {"ines"}},
        {"ines/pw@//db.example:5433/stock", {"ines", "pw", "//db.example:5433/stock"}},
        {"ines@host/stock", {"ines", "", "host/stock"}},
        {R"("I n/@s"/"p w/@"@"sqlite:my file.db")", {R"("I n/@s")", "p w/@", "sqlite:my file.db"}},
        {"/", {"/"}},
        {"/@stock.db", {"/", "", "stock.db"}},
        {"/ AS  SysDba", {"/", "", "", "", Sysdba}},
        {"as sysoper", {"", "", "", "", Sysoper}},
        {"as/pw", {"as", "pw"}},
        {"@stock", {"", "", "stock"}},
        {"/NoLog", {"", "", "", "", Nolog}},
        {"ines/pw@(A=(HOST = h) (PORT=1)) edition = e2 as syskm",
         {"ines", "pw", "(A=(HOST = h) (PORT=1))", "e2", Syskm}},
    };
    const auto fields = [](const KvxConnectString& parts) {
        return std::tuple(parts.user, parts.password, parts.identifier, parts.edition, parts.asCode);
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(fields(kvxConnStringParse2(text).value_or(KvxConnectString{"refused"})), fields(expected)) << text;
}

TEST(ConnectString, RefusesMalformedText) {
    // A part that is announced must follow: "ines@" lacks its identifier and "edition=" its value.
    // A password needs a user, and a role may be given only once and not with /nolog.
    for (const char* text : {"ines pw", "ines/\"pw", "\"ines\"x", "ines@", "ines@(HOST=h", "/pw", "/ as king",
                             "/ as sysdba as sysoper", "ines edition=", "/nolog as sysdba"})
        EXPECT_FALSE(kvxConnStringParse2(text)) << text;
}

TEST(ConnectIdentifier, LeadsToADatabase) {
    clearDefaults();
    constexpr auto kSqlite = ConnectTarget::Database::Sqlite;
    constexpr auto kPostgres = ConnectTarget::Database::Postgres;
    // The fields of a target are the kind of database, file, host, port, database name and
    // service. Of a descriptor with several addresses the first one counts, here host one with
    // port 7, and its keywords may be written in either case.
    const std::pair<std::string_view, std::optional<ConnectTarget>> cases[] = {
        {"", {{kSqlite, "qorbel.db"}}},
        {"krvn", {{kSqlite, "qorbel.db"}}},
        {"sqlite::memory:", {{kSqlite, ":memory:"}}},
        {"data/stock.sqlite3", {{kSqlite, "data/stock.sqlite3"}}},
        {"//db.example:5433/stock", {{kPostgres, "", "db.example", "5433", "stock"}}},
        {"[::1]/stock", {{kPostgres, "", "::1", "", "stock"}}},
        {"/stock", {{kPostgres, "", "", "", "stock"}}},
        {"(D=(A=(host = one)(PORT=7))(A=(HOST=two))(C=(SERVICE_NAME=stock)))", {{kPostgres, "", "one", "7", "stock"}}},
        {"warehouse", {{kPostgres, "", "", "", "", "warehouse"}}},
        // Without a database, libpq's default one; a bare word stays a service.
        {"db.example:5433", {{kPostgres, "", "db.example", "5433"}}},
        {"//db.example:5433", {{kPostgres, "", "db.example", "5433"}}},
        {"//db.example", {{kPostgres, "", "db.example"}}},
        {"[::1]:5433", {{kPostgres, "", "::1", "5433"}}},
        {"db.example:5433/", {{kPostgres, "", "db.example", "5433"}}},
        {"[::1]", {{kPostgres, "", "::1"}}},
        {":5433", {{kPostgres, "", "", "5433"}}},
        {"/", {{kPostgres}}},
        {"db.example:/stock", {{kPostgres, "", "db.example", "", "stock"}}},
        // Without a database, an address must name its host, and a colon its port.
        {"//", std::nullopt},
        {":", std::nullopt},
        {"//:", std::nullopt},
        {"127.0.0.1:", std::nullopt},
        {"//db.example:", std::nullopt},
        {"[::1]:", std::nullopt},
        {"sqlite:", std::nullopt},
        {"host:port/stock", std::nullopt},
        {"host:port", std::nullopt},
        {"[::1", std::nullopt},
        // Square brackets hold an address; empty ones are no host, not the local socket.
        {"[]:5433", std::nullopt},
        {"//[]/stock", std::nullopt},
        {"//db.example:5433 stock", std::nullopt},
        {"(COLOUR=red)", std::nullopt},
        // A descriptor's parentheses pair up, as an address's brackets do.
        {"(HOST=db.example", std::nullopt},
        {"(D=(A=(HOST=one)(PORT=7))", std::nullopt},
        {"(HOST=one))", std::nullopt},
    };
    for (const auto& [identifier, target] : cases)
        EXPECT_EQ(resolveConnectIdentifier(identifier), target) << identifier;
}

TEST(ConnectIdentifier, RestrictedSessionsReachOnlyTheDefaultFile) {
    clearDefaults();
    // Clears the variables again however the test ends, since the environment is shared with the
    // other tests of the process.
    const ScopeExit restore(clearDefaults);
    EXPECT_TRUE(KVXPIsConnectstringBEQ(""));
    EXPECT_TRUE(kvxIdentifierAllowed("", KvxAccess::Restricted));
    EXPECT_FALSE(kvxIdentifierAllowed("other.db", KvxAccess::Restricted));
    // KRVN is refused here although it resolves to the default file, while an address with a host
    // is allowed on the web.
    EXPECT_FALSE(kvxIdentifierAllowed("KRVN", KvxAccess::Web));
    EXPECT_TRUE(kvxIdentifierAllowed("host/stock", KvxAccess::Web));

    setenv("KORVAN_SID", "site.db", 1);
    // The empty identifier stays allowed, because KORVAN_SID again names a file.
    EXPECT_TRUE(kvxIdentifierAllowed("", KvxAccess::Web));
    EXPECT_FALSE(kvxIdentifierAllowed("KRVN", KvxAccess::Web));

    // LOCAL wins over KORVAN_SID. As it names a server, the empty identifier no longer stands for
    // a local file, and even site.db is refused.
    setenv("LOCAL", "host/stock", 1);
    EXPECT_FALSE(KVXPIsConnectstringBEQ(""));
    EXPECT_FALSE(kvxIdentifierAllowed("site.db", KvxAccess::Restricted));
}

} // namespace
} // namespace qorbel
