// Logging on and off, with a scripted server for the answers that a real one cannot be made to give.
#include "db/connection.h"
#include "db/identifier.h"
#include "db/server_facts.h"
#include "interp/variables.h"
#include "support/scripted_driver.h"
#include "support/session.h"

#include <gmock/gmock.h>

namespace qorbel::test {
namespace {

using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

const std::string kLoggedOn = "Logged on.\n";
const std::string kDropped = "The session has no connection now.\n";

class Logon : public testing::Test {
protected:
    explicit Logon(SessionOptions options = {}) : session(options) {}

    std::string connect(const std::string& clauses = "") {
        return session.run("connect " + server.connectString() + clauses);
    }

    bool connected() const { return connIsConnected(session.context()); }

    std::string variable(std::string_view name) const {
        const SubstVariable* found = substFindDefine(session.context(), name);
        return found ? std::string(found->value.text) : "(undefined)";
    }

    ScriptedServer server;
    TestSession session;
};

TEST_F(Logon, SetsAndClearsThePredefinedVariables) {
    EXPECT_EQ(connect(), kLoggedOn);
    EXPECT_EQ(variable("_USER"), "TESTER");
    EXPECT_EQ(variable("_CONNECT_IDENTIFIER"), server.identifier());
    EXPECT_EQ(variable("_K_RELEASE"), "1201000200");
    EXPECT_EQ(connUnmaskPassword(session.context()).view(), "open-sesame");
    EXPECT_THAT(session.context().connection->password.view(), Not(HasSubstr("sesame")));

    EXPECT_EQ(connect(" as sysoper"), kLoggedOn);
    EXPECT_EQ(variable("_USER") + " " + variable("_PRIVILEGE"), "PUBLIC AS SYSOPER");

    EXPECT_EQ(session.run("disconnect"), "Logged off from Scripted server\n");
    EXPECT_EQ(variable("_USER") + variable("_PRIVILEGE") + variable("_CONNECT_IDENTIFIER"), "");
    EXPECT_TRUE(session.context().connection->password.empty());
}

TEST_F(Logon, AsksForWhatIsMissingAndKeepsWhatWasGiven) {
    const std::string at = "@" + server.identifier();
    const struct {
        std::string text, hiddenAnswer;
        KvxAsCode privilege;
    } cases[] = {
        {"connect ida" + at, "pw", KvxAsCode::None},
        {"connect ida", "pw" + at + " as sysdg", KvxAsCode::Sysdg},
        {"connect\nida/pw" + at, "unused", KvxAsCode::None},
        {"connect as sysdba\nida" + at, "pw", KvxAsCode::Sysdba},
        {"connect " + at + "\nida as syskm", "pw", KvxAsCode::Syskm},
    };
    for (const auto& [text, hiddenAnswer, privilege] : cases) {
        SCOPED_TRACE(text);
        server.logons.clear();
        session.answers = {hiddenAnswer};
        session.run(text);
        ASSERT_EQ(server.logons.size(), 1u);
        EXPECT_EQ(server.logons[0].user + "/" + server.logons[0].password, "ida/pw");
        EXPECT_EQ(server.logons[0].privilege, privilege);
        EXPECT_FALSE(server.logons[0].external);
    }
    session.run("set instance local\nconnect /" + at + " as sysdba edition=spring");
    EXPECT_TRUE(server.logons.back().external);
    EXPECT_EQ(server.logons.back().edition, "spring");
}

TEST_F(Logon, OnlyAnAttemptCostsTheOldConnection) {
    connect();
    EXPECT_THAT(connect(" as nobody"), StartsWith("QB2-0306"));
    EXPECT_THAT(session.run("connect\n" + std::string(2499, 'x')), StartsWith("QB2-0232"));
    session.run("connect ida"); // the password prompt meets the end of the input
    EXPECT_TRUE(connected());

    server.onLogon().fails(1017, "wrong password").times(1);
    EXPECT_EQ(connect(), "Error:\nKVN-01017: wrong password\n\n\n" + kDropped);
    EXPECT_FALSE(connected());
    EXPECT_EQ(variable("_USER"), "");

    connect();
    server.logons.clear();
    EXPECT_EQ(session.run("connect /nolog"), kDropped);
    EXPECT_TRUE(server.logons.empty());
}

TEST_F(Logon, ShowsNoticesAndOnlyTheWarningsAboutPasswords) {
    server.facts.serverBanner = "Keep out";
    server.facts.sessionBanner = "You are watched";
    server.onLogon().warns(28098, "something else");
    EXPECT_EQ(connect(), "Keep out\n\nYou are watched\n\n" + kLoggedOn);

    session.context().host.silent = true;
    server.onLogon().warns(28002, "expires soon");
    EXPECT_EQ(connect(), "Error:\nKVN-28002: expires soon\n\n\n");
    EXPECT_TRUE(connected());
}

TEST_F(Logon, APrivilegedUserFallsBackToAPreliminaryLogon) {
    const struct {
        int code;
        std::string clauses;
        ConnectionState state;
        std::string ending;
    } cases[] = {
        {1034, " as sysdba", ConnectionState::Preliminary, "Logged on; the instance is not running.\n"},
        {257, " as sysdba", ConnectionState::PreliminaryAfterRefusal, "Logged on; the instance is not running.\n"},
        {1034, "", ConnectionState::NotConnected, "KVN-01034: no\n\n\n"},
        {1034, " as sysdba edition=spring", ConnectionState::NotConnected, "only while the instance is running\n"},
        {1031, " as sysdba", ConnectionState::NotConnected, "KVN-01031: no\n\n\n"},
        {12541, " as sysdba", ConnectionState::NotConnected, "KVN-12541: no\n\n\n"},
    };
    for (const auto& [code, clauses, state, ending] : cases) {
        SCOPED_TRACE(std::to_string(code) + clauses);
        session.run("disconnect");
        server.onLogon().fails(code, "no").times(1);
        EXPECT_THAT(connect(clauses), EndsWith(ending));
        EXPECT_EQ(session.context().connection->state, state);
        EXPECT_EQ(server.logons.back().preliminary, state != ConnectionState::NotConnected);
    }
    EXPECT_TRUE(server.statements.empty());

    server.onLogon().fails(24542, "no preliminary logons").times(1);
    server.onLogon().fails(257, "the archiver is stuck").times(1);
    EXPECT_EQ(connect(" as sysdba"), "Error:\nKVN-00257: the archiver is stuck\n");

    connect();
    server.onLogon().fails(1034, "no").times(1);
    EXPECT_THAT(connect(" edition=spring"), EndsWith("only while the instance is running\n"));
}

TEST_F(Logon, AnExpiredPasswordIsReplacedAndTheNewOneKept) {
    server.onLogon().fails(28001, "expired").times(1);
    session.answers = {"fresh", "fresh"};
    EXPECT_THAT(connect(), EndsWith(kLoggedOn));
    ASSERT_EQ(server.passwordChanges.size(), 1u);
    EXPECT_EQ(server.passwordChanges[0].oldPassword, "open-sesame");
    EXPECT_EQ(connUnmaskPassword(session.context()).view(), "fresh");
    EXPECT_EQ(variable("_K_VERSION"), "Scripted server");
}

TEST_F(Logon, AttachesAgainWhenAskedToButNotForEver) {
    server.onLogon().fails(24327, "attach again").times(20);
    EXPECT_EQ(connect(), kLoggedOn);
    EXPECT_EQ(server.attaches, 21u);

    server.onLogon().fails(24327, "attach again").times(21);
    EXPECT_THAT(connect(), HasSubstr("KVN-24327"));
    EXPECT_FALSE(connected());
}

TEST_F(Logon, AnUnansweredUserQueryIsFatalOnlyWhenTheUserIsLockedOut) {
    server.on("XS$NULL").fails(942, "no such table");
    EXPECT_EQ(session.run("connect someone_with_a_name_beyond_thirty/x@" + server.identifier()), kLoggedOn);
    EXPECT_EQ(variable("_USER"), "SOMEONE_WITH_A_NAME_BEYOND_THI");

    server.on("XS$NULL").fails(604, "nested").fails(3172, "locked out");
    EXPECT_THAT(connect(), HasSubstr("KVN-03172"));
    EXPECT_FALSE(connected());
    EXPECT_EQ(session.context().status.exitStatus, 1u);
}

TEST_F(Logon, WithholdsEveryRoleOfTheProfileExceptFromAdministrators) {
    const std::string longRole(500, 'R');
    server.on("'ROLES'").returns({{"CHAR_VALUE"}}, {{"CLERK"}, {longRole}});
    server.on("SET ROLE");
    session.run("connect system/x@" + server.identifier());
    EXPECT_EQ(server.received("SET ROLE"), nullptr);

    EXPECT_EQ(connect(), kLoggedOn);
    ASSERT_NE(server.received("SET ROLE"), nullptr);
    EXPECT_EQ(server.received("SET ROLE")->text, "SET ROLE ALL EXCEPT CLERK," + longRole);

    server.on("SET ROLE").fails(1919, "no such role");
    EXPECT_THAT(connect(), testing::AllOf(HasSubstr("QB2-0557"), EndsWith(kLoggedOn)));
}

TEST_F(Logon, ServerOutputCarriesOverOnlyIntoTheFirstLogon) {
    session.run("set serveroutput on");
    connect();
    EXPECT_NE(server.received("DBMS_OUTPUT.ENABLE"), nullptr);
    EXPECT_TRUE(session.context().settings.serveroutput);
    connect();
    EXPECT_FALSE(session.context().settings.serveroutput);
}

TEST_F(Logon, AnOldReadOnlyServerGetsNoModuleNameAndNoXquery) {
    server.facts.release = 900010000;
    server.on("FOR UPDATE NOWAIT").fails(16000, "read-only");
    EXPECT_EQ(connect(), kLoggedOn);
    EXPECT_EQ(server.received("SET_MODULE"), nullptr);
    EXPECT_THAT(session.run("xquery 1\n/"), StartsWith("QB2-0614"));
}

TEST_F(Logon, LostContactAtLogoffMattersOnlyWhenWorkWasLost) {
    connect();
    server.onCommit().fails(3135, "contact lost").times(1);
    EXPECT_EQ(session.run("disconnect"), "Logged off from Scripted server\n");

    connect();
    server.onCommit().fails(3135, "contact lost").fails(2091, "undone").times(1);
    EXPECT_EQ(session.run("disconnect"), "Error:\nKVN-03135: contact lost\nKVN-02091: undone\n\n\n"
                                         "Logged off from Scripted server (not cleanly)\n");
}

TEST_F(Logon, ServerFactsAreReadOncePerLogon) {
    server.facts.instanceType = 7;
    server.facts.volumesSupported = 1;
    connect();
    session.takeOutput();
    EXPECT_EQ(dbGetInstanceType(session.context()), InstanceKind::Database);
    EXPECT_EQ(dbGetInstanceType(session.context()), InstanceKind::Database);
    EXPECT_EQ(session.output(), "The instance is of an unknown kind, and is taken for a database.\n");
    EXPECT_TRUE(dbGetDiskGroupVolumeSupport(session.context()));

    server.facts.instanceType = 2;
    connect();
    EXPECT_EQ(dbGetInstanceType(session.context()), InstanceKind::DiskGroup);
}

TEST_F(Logon, TheContainerIsAskedForEachTime) {
    connect();
    EXPECT_EQ(dbGetContainerState(session.context()), ContainerKind::NotAContainer);
    server.on("CDB_NAME").returns({{"A"}, {"B"}}, {{"MAIN", "cdb$root"}});
    EXPECT_EQ(dbGetContainerState(session.context()), ContainerKind::Root);
    server.on("CDB_NAME").returns({{"A"}, {"B"}}, {{"MAIN", "SHOP"}});
    EXPECT_EQ(dbGetContainerState(session.context()), ContainerKind::Pluggable);
    server.on("CDB_NAME").fails(1034, "down");
    EXPECT_EQ(dbGetContainerState(session.context()), ContainerKind::InstanceDown);
}

TEST_F(Logon, ADescriptorGoesByItsServiceName) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"(DESCRIPTION=(CONNECT_DATA=(SERVICE_NAME = orders.unit1)))", "orders"},
        {"(CONNECT_DATA=(SERVICE_NAME=orders)(SID=abc))", "abc"},
        {"CONNECT_DATA SID=abc", "CONNECT_DATA SID=abc"},
        {"(SID=abc)", "(SID=abc)"},
        {"sqlite:shop.db", "sqlite:shop.db"},
    };
    for (const auto& [identifier, name] : cases)
        EXPECT_EQ(connIdentifierFromDescriptor(session.context(), identifier), name);
    connNoteOdbcPrefix(session.context(), "odbc:shop");
    EXPECT_EQ(connIdentifierFromDescriptor(session.context(), "odbc:shop"), "shop");
}

class RestrictedLogon : public Logon {
protected:
    RestrictedLogon() : Logon({.restrictionLevel = 1}) {}
};

TEST_F(RestrictedLogon, ReachesNoLocalFileByAnyRoute) {
    for (const char* text : {"connect /@sqlite::memory:", "connect ida", "connect as sysdba\n/@sqlite::memory:"}) {
        SCOPED_TRACE(text);
        connect();
        session.answers = {"pw@sqlite::memory:"};
        EXPECT_THAT(session.run(text), testing::AllOf(StartsWith("QB2-0931"), EndsWith(kDropped)));
        EXPECT_FALSE(connected());
    }
    session.context().settings.instance = "sqlite::memory:";
    EXPECT_THAT(session.run("connect /"), StartsWith("QB2-0931"));
}

class WebLogon : public Logon {
protected:
    WebLogon() : Logon({.mode = QORBEL_MODE_WEB}) {}
};

TEST_F(WebLogon, RefusesWithoutPrompting) {
    HostOptions& host = session.context().host;
    host.connectIdentifiersLimited = true;
    host.allowedConnectIdentifiers.emplace_back(server.identifier(), host.memory);
    const struct {
        std::string text, message;
        bool stillConnected = false;
    } cases[] = {
        {"connect", "QB2-0306"},
        {"connect ida@" + server.identifier(), "QB2-0306"},
        {"connect ida/pw@(address=( command = x))", "QB2-0931"},
        {"connect ida/pw@elsewhere", "QB2-0884"},
        {"connect ida/pw", "QB2-0890"},
        {"connect " + server.connectString() + " as sysdba", "QB2-0927", true},
    };
    for (const auto& [text, message, stillConnected] : cases) {
        SCOPED_TRACE(text);
        connect();
        ASSERT_TRUE(connected());
        EXPECT_THAT(session.run(text), StartsWith(message));
        EXPECT_EQ(connected(), stillConnected);
    }
    server.onLogon().fails(28001, "expired");
    connect();
    EXPECT_TRUE(session.prompts.empty());
}

} // namespace
} // namespace qorbel::test
