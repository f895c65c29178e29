/*
 * Checks how sessions with a PostgreSQL server begin: which number a refused logon gives, which
 * identifiers reach the server, how a break ends a waiting logon and how passwords change. The
 * tests share the fixture's connection and error; logOn returns 0 or the error's number, and run
 * then uses whatever session that left. The database object works beside that session, making
 * users and looking at what the session does. Environment variables belong to the whole process,
 * so a test that sets them also removes them.
 */
#include "postgres/fixture.h"
#include "support/folder.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace qorbel::test {
namespace {

using Logon = Postgres;
using testing::HasSubstr;
using testing::Not;
using namespace std::string_literals;

TEST_F(Logon, EachRefusalHasItsNumberAndLeavesNoSession) {
    const std::string user = database.addUser("quince");
    const KvxLogon right{user, "quince"};
    // The last rows differ in how far the identifier gets. One with an empty host, such as
    // :1/stopped, is still a valid address, so it must give the number of a stopped server and not
    // that of a bad identifier.
    const struct {
        KvxLogon logon;
        std::string identifier;
        int code;
    } cases[] = {
        {{user, "medlar"}, "", kvn::kBadLogon},
        {{user, ""}, "", kvn::kBadLogon},
        {{.user = user, .password = "quince", .privilege = KvxAsCode::Sysdba}, "", kvn::kNotAllowed},
        {{.user = user, .password = "quince", .edition = "spring"}, "", kvn::kNotSupported},
        {right, "127.0.0.1:" + database.port() + "/nowhere", kvn::kNoSuchService},
        {right, "127.0.0.1:1/stopped", kvn::kServerDown},
        {right, ":1/stopped", kvn::kServerDown},
        {right, "no..such.invalid/db", kvn::kUnknownHost},
        {right, "no_such_service", kvn::kBadIdentifier},
    };
    for (const auto& [logon, identifier, code] : cases) {
        EXPECT_EQ(logOn(logon, identifier), code) << identifier << ": " << errorText();
        // LOCATION is the line of a verbose libpq error that names a place in the server's source.
        EXPECT_THAT(errorText(), Not(HasSubstr("LOCATION")));
        EXPECT_EQ(run("select 1"), "error 1012");
    }
}

TEST_F(Logon, ReachesTheServerByEveryFormOfIdentifier) {
    const TempFolder folder;
    const std::string services =
        folder.write("services", "[depot]\nhost=127.0.0.1\nport=" + database.port() + "\ndbname=" + database.name() +
                                     "\nuser=" + database.user() + "\npassword=" + database.password() + "\n");
    // libpq looks this variable up when it connects, so it must be set before the logon. The user
    // "/" brings no name or password; both have to come from the depot section.
    setenv("PGSERVICEFILE", services.c_str(), 1);
    EXPECT_EQ(logOn({.user = "/", .external = true}, "depot"), 0) << errorText();
    unsetenv("PGSERVICEFILE");

    const std::string descriptor =
        "(ADDRESS=(HOST=127.0.0.1)(PORT=" + database.port() + "))(SERVICE_NAME=" + database.name() + ")";
    EXPECT_EQ(
        logOn({.user = database.user(), .password = database.password(), .privilege = KvxAsCode::Sysdba}, descriptor),
        0);
    EXPECT_THAT(connection.facts().versionText, testing::StartsWith("PostgreSQL 1"));

    // The password holds a blank, a quote and an equals sign, which have a meaning of their own in
    // a libpq connection string.
    const std::string user = database.addUser("a b'=c");
    // Replaces the first four letters by capitals. In double quotes the name is taken as typed and
    // matches no user; without them it is folded to lower case and does.
    const std::string shouted = "TEST" + user.substr(4);
    EXPECT_EQ(logOn({'"' + shouted + '"', "a b'=c"}), kvn::kBadLogon);
    EXPECT_EQ(logOn({shouted, "a b'=c"}, "//" + database.identifier()), 0);
    EXPECT_EQ(run(own::kUserName, KvxOrigin::Interpreter), user);
}

TEST_F(Logon, AnAddressWithoutADatabaseReachesTheOneThatLibpqChooses) {
    setenv("PGDATABASE", database.name().c_str(), 1);
    setenv("PGPORT", database.port().c_str(), 1);
    const std::string port = database.port();
    // The last two identifiers give no port either, so they depend on PGPORT.
    for (const std::string& identifier : {"127.0.0.1:" + port, "//127.0.0.1:" + port, "//127.0.0.1"s, "127.0.0.1:/"s}) {
        EXPECT_EQ(logOn({database.user(), database.password()}, identifier), 0) << identifier << ": " << errorText();
        EXPECT_EQ(run("select current_database()"), database.name()) << identifier;
    }
    EXPECT_EQ(logOn({database.user(), database.password()}, "127.0.0.1"), kvn::kBadIdentifier);
    unsetenv("PGDATABASE");
    unsetenv("PGPORT");
}

TEST_F(Logon, ABreakEndsALogonThatTheServerNeverAnswers) {
    // It takes the connection and then says nothing.
    const int silent = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Port 0 lets the system pick a free port, which getsockname reads back below.
    sockaddr_in address{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}};
    socklen_t size = sizeof address;
    ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr*>(&address), size), 0);
    // The system completes connections to a listening socket even though accept is never called,
    // so the client gets as far as waiting for an answer.
    ASSERT_EQ(listen(silent, 1), 0);
    getsockname(silent, reinterpret_cast<sockaddr*>(&address), &size);

    // A break may come before the logon has begun to wait, so it is sent again until the logon is over.
    std::atomic<bool> over = false;
    std::thread breaker([&] {
        while (!over) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            KVXBreak(connection);
        }
    });
    const auto start = std::chrono::steady_clock::now();
    const int code = logOn({"nobody", "none"}, "127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/silent");
    // This must come before the join, or the breaker would loop for ever.
    over = true;
    breaker.join();
    close(silent);
    EXPECT_EQ(code, kvn::kCancelled) << errorText();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    // A break that came after the logon was over must not cancel this one.
    EXPECT_EQ(logOn({database.user(), database.password()}), 0) << errorText();
}

TEST_F(Logon, ChangingOnesPasswordNeedsTheOldOneAndLeavesPendingWorkAlone) {
    const std::string user = database.addUser("quince");
    database.run("grant all on crate to " + user);
    ASSERT_EQ(logOn({user, "quince"}), 0);
    run("insert into crate values (1)");
    for (const char* wrong : {"sloe", ""}) {
        EXPECT_EQ(KVXPasswordChange(error, connection, user, wrong, "medlar"), KvxStatus::Error);
        EXPECT_EQ(error.code(), kvn::kBadLogon);
    }
    // The session belongs to the added user, so another user's password is refused with a
    // different number.
    EXPECT_EQ(KVXPasswordChange(error, connection, database.user(), "", "medlar"), KvxStatus::Error);
    EXPECT_EQ(error.code(), kvn::kNotAllowed);
    EXPECT_EQ(KVXPasswordChange(error, connection, user, "quince", "medlar"), KvxStatus::Success) << errorText();
    EXPECT_EQ(KVXPasswordChange(error, connection, user, "medlar", "damson"), KvxStatus::Success) << errorText();
    // The insert is still pending: others see no row, while the session sees its own.
    EXPECT_EQ(committed(), "");
    EXPECT_EQ(run("select * from crate"), "1");
    EXPECT_EQ(logOn({user, "damson"}), 0);
}

TEST_F(Logon, TheServerNeverSeesANewPassword) {
    const std::string user = database.addUser("quince");
    // A lock on the role keeps the statement in sight.
    database.run("begin; alter role " + user + " nocreatedb");
    std::thread change([&] { KVXPasswordChange(error, connection, user, "", "medlar"); });
    // PostgreSQL keeps its activity snapshot until the transaction ends, and this connection is
    // inside one. Without the clearing, waitFor would look at the same old picture again and
    // again.
    const std::string altering = "select pg_stat_clear_snapshot(); " + activity("query") + " and query ~ '^ALTER ROLE'";
    EXPECT_TRUE(database.waitFor(
        "select pg_stat_clear_snapshot(); " + activity("count(*)") + " and wait_event_type = 'Lock'", "1"));
    EXPECT_THAT(database.run(altering), testing::AllOf(HasSubstr("SCRAM-SHA-256$"), Not(HasSubstr("medlar"))));
    // Frees the role, and so must come before the join, since the change waits for that lock.
    database.run("rollback");
    change.join();
    EXPECT_EQ(logOn({user, "medlar"}), 0);
}

} // namespace
} // namespace qorbel::test
