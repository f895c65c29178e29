#include "db/connection.h"
#include "support/postgres.h"
#include "support/program.h"
#include "support/scripted_driver.h"
#include "support/session.h"

#include <gmock/gmock.h>

#include <fstream>

namespace qorbel::test {
namespace {

using testing::AllOf;
using testing::ContainsRegex;
using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;

constexpr const char* kChanged = "The new password is set.\n";
constexpr const char* kUnchanged = "The password stays as it was.\n";

std::string keptPassword(const TestSession& session) {
    return std::string(connUnmaskPassword(session.context()).view());
}

TEST(Password, ChangesAPostgresPasswordOnlyForWhoKnowsTheOldOne) {
    PostgresDatabase database;
    const std::string user = database.addUser("first try");
    database.run("alter role " + user + " set log_statement = 'all'");
    TestSession session;
    ASSERT_TRUE(session.connect(database.identifier(), user, "first try"));

    session.answers = {"guess", "it's new", "it's new"};
    EXPECT_THAT(session.run("password \"" + user + "\"\n"), EndsWith(kUnchanged));
    session.answers = {"first try", "it's new", "it's new"};
    EXPECT_THAT(session.run("password\n"), EndsWith(kChanged));
    // The test server's log is its standard error.
    EXPECT_THAT(database.run("select encode(pg_read_binary_file('/proc/self/fd/2'), 'escape')"),
                AllOf(ContainsRegex(user + "\"? .*PASSWORD 'SCRAM"), Not(HasSubstr("s new"))));

    EXPECT_FALSE(TestSession().connect(database.identifier(), user, "first try"));
    EXPECT_TRUE(TestSession().connect(database.identifier(), user, "it's new"));
}

TEST(Password, ShowsNowhereOnceThePasswordIsInTheCommandLineAndEchoSpoolAndErrorLoggingAreOn) {
    PostgresDatabase database;
    const std::string first = "Velvet-Pike-31", second = "Amber-Heron-57";
    const std::string user = database.addUser(first);
    const std::string at = "@" + database.identifier();
    const std::string logon = user + "/" + first + at;
    const std::string lines[] = {
        "set echo on",
        "spool job",
        "set errorlogging on",
        "copy from " + logon + " to " + logon + " create copied using select 1 as i",
        "copy from " + logon + " create missed using select * from nowhere",
        "connect " + user + "/" + first + "!" + at,
        "connect " + logon,
        "password",
        "connect " + user + "/" + second + at,
        "set errorlogging on",
        "select * from nowhere;",
        "spool off",
        "exit",
    };
    const TempFolder folder;
    std::string script;
    for (const std::string& line : lines)
        script += line + "\n";
    folder.write("job.sql", script);

    Terminal terminal({.arguments = {logon, "@job"}, .folder = &folder});
    terminal.waitFor("Present password: ");
    std::string listing;
    std::getline(std::ifstream("/proc/" + std::to_string(terminal.pid()) + "/cmdline"), listing);
    terminal.type(first + "\n" + second + "\n" + second + "\n");
    EXPECT_EQ(terminal.waitForExit(), 0);

    const std::string logged = database.run("select string_agg(statement || ' ' || message, '|') from qberrorlog");
    EXPECT_THAT(logged, AllOf(HasSubstr("nowhere"), HasSubstr("KVN-00942")));
    EXPECT_THAT(terminal.screen(), AllOf(HasSubstr(kChanged), HasSubstr("connect " + user + "/********@")));
    const std::string seen[] = {listing, terminal.screen(), folder.read("job.LST"), logged};
    for (const std::string& where : seen)
        EXPECT_THAT(where, AllOf(Not(HasSubstr(first)), Not(HasSubstr(second)))) << where;
}

TEST(Password, SaysThatSqliteHasNoAccounts) {
    TestSession session;
    session.connect();
    session.answers = {"old", "new", "new"};
    EXPECT_THAT(session.run("password\n"), AllOf(HasSubstr("accounts"), EndsWith(kUnchanged)));
    EXPECT_TRUE(session.prompts.empty());
}

class ScriptedPassword : public testing::Test {
protected:
    void connect(const std::string& clause = "") { session.run("connect " + server.connectString() + clause + "\n"); }

    std::string sent() const {
        const ScriptedServer::PasswordChange& change = server.passwordChanges.at(server.passwordChanges.size() - 1);
        return change.user + "|" + change.oldPassword + "|" + change.newPassword;
    }

    ScriptedServer server;
    TestSession session;
};

TEST_F(ScriptedPassword, KeepsOnlyTheConnectedUsersNewPassword) {
    connect();
    session.answers = {"theirs", "theirs"};
    EXPECT_EQ(session.run("password \"Mixed\" ignored\n"),
              std::string("Setting a new password for \"Mixed\".\n") + kChanged);
    EXPECT_EQ(sent(), "\"Mixed\"||theirs");
    EXPECT_EQ(keptPassword(session), "open-sesame");

    session.answers = {"open-sesame", "mine", "mine"};
    session.run("password Tester\n");
    EXPECT_EQ(sent(), "Tester|open-sesame|mine");
    EXPECT_EQ(keptPassword(session), "mine");
}

TEST_F(ScriptedPassword, APrivilegedLogonSendsNoOldPasswordForItsAccount) {
    connect(" as sysdba");
    session.answers = {"mine", "mine"};
    session.run("password tester\n");
    EXPECT_EQ(sent(), "tester||mine");
    EXPECT_EQ(keptPassword(session), "mine");
}

TEST_F(ScriptedPassword, SendsNothingUnlessTheNewPasswordIsGivenTwice) {
    connect();
    session.answers = {"open-sesame", "mine", "mind"};
    EXPECT_THAT(session.run("password\n"), AllOf(HasSubstr("QB2-0650: "), EndsWith(kUnchanged)));
    session.answers = {"open-sesame", "mine"};
    EXPECT_THAT(session.run("password\n"), EndsWith(kUnchanged));
    EXPECT_TRUE(server.passwordChanges.empty());
}

TEST_F(ScriptedPassword, ReplacesAnExpiredPasswordAtLogon) {
    server.onLogon().fails(kvn::kPasswordExpired, "the password has expired").times(2);
    server.onPasswordChange().fails(1045, "no right to log on").times(1);
    session.answers = {"fresh", "fresh", "fresher", "fresher"};
    connect();
    EXPECT_THAT(session.output(), HasSubstr(kChanged));
    EXPECT_FALSE(connIsConnected(session.context()));

    connect();
    EXPECT_EQ(sent(), "tester|open-sesame|fresher");
    EXPECT_TRUE(connIsConnected(session.context()));
    EXPECT_EQ(keptPassword(session), "fresher");
}

} // namespace
} // namespace qorbel::test
