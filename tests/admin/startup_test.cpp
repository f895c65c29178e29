/*
 * Checks STARTUP by the statements and private calls it sends, the messages it prints and the
 * connection it leaves. The full course is the start call, the query on the SGA, the mount and the
 * open. Options leave out or change steps, while the kind of instance and the container choose
 * other ones. Refused options must send nothing, and a step that fails must be the last one sent.
 */
#include "admin/fixture.h"

namespace qorbel::test {
namespace {

using testing::EndsWith;
using testing::HasSubstr;

struct Startup : testing::Test, Administration {};

// The three places in the start call are the parameter file, "restrict" and "force". The extra
// blanks in the mount statement surround the place of a database name, as "mount orchard" shows
// below.
const std::string kStart = "start(,,)", kMount = "ALTER DATABASE   MOUNT", kOpen = "ALTER DATABASE OPEN";

TEST_F(Startup, StartsMountsAndOpensAnIdleInstance) {
    // The single failure is used up by connect(), which leaves the logons of STARTUP itself free
    // to succeed.
    server.onLogon().fails(1034, "down").times(1);
    connect();
    // 1034 from the container question means an idle server, and STARTUP goes on. Other errors
    // from the same question end it, as a later test shows.
    server.on("CDB_NAME").fails(1034, "down");
    server.instanceOutput = {"warming up"};
    // An exit on SQL errors is in force, so the 1034 of an idle instance must not count as a
    // failed command.
    session.run("whenever sqlerror exit 9");

    expectSends(cmdStartup, "", {kStart, "sga", kMount, kOpen});
    EXPECT_EQ(output, "warming up\nStarted the instance.\n\nEverything                     4096 bytes\n"
                      "Mounted the database.\nOpened the database.\n");
    // The logons made by connect() were cleared before the command ran, so both of these belong to
    // STARTUP. The second must be a full one that carries the password and the privilege along.
    ASSERT_EQ(server.logons.size(), 2);
    EXPECT_EQ(server.logons[1].password, "open-sesame");
    EXPECT_EQ(server.logons[1].privilege, KvxAsCode::Sysdba);
    EXPECT_FALSE(server.logons[1].preliminary);
    // The SGA figures are printed without headings, and the user's setting must be on again
    // afterwards.
    EXPECT_TRUE(session.context().settings.heading);
}

TEST_F(Startup, OptionsDecideWhatIsSent) {
    // "quiet" drops the SGA query, and a read-write open adds nothing to the statement. A file
    // name whose quote is never closed runs to the end of the line and loses its double quote: 'a
    // b=c"d becomes a b=cd.
    const std::pair<std::string, Sent> cases[] = {
        {"mount orchard", {kStart, "sga", "ALTER DATABASE  orchard MOUNT"}},
        {"NOMOUNT 'quiet'", {kStart}},
        {"quiet open read only only", {kStart, kMount, "ALTER DATABASE OPEN READ ONLY"}},
        {"quiet open read write write exclusive", {kStart, kMount, kOpen}},
        {"quiet upgrade", {kStart, kMount, "ALTER DATABASE OPEN MIGRATE"}},
        {"nomount quiet pfile=a.txt force restrict", {"start(a.txt,restrict,force)"}},
        {"nomount quiet pfile = 'a b=c\"d", {"start(a b=cd,,)"}},
        {"nomount quiet parallel shared retry retry", {kStart}},
    };
    for (const auto& [args, expected] : cases)
        expectSends(cmdStartup, args, expected);
    // For SYSOPER the SGA query is left out even without "quiet".
    connect("sysoper");
    expectSends(cmdStartup, "nomount", {kStart});
}

TEST_F(Startup, BadOptionsSendNothing) {
    // Small differences from the accepted options matter here. "read only only" passes but "read
    // only read only" does not, and "retry retry" passes after "parallel shared" but not after
    // "parallel". A number or an option word such as "open" is not taken as the name of a
    // parameter file.
    for (const char* args : {"orchard",
                             "mount a b",
                             "mount 12",
                             "=",
                             "force force",
                             "forc",
                             "pfile=a pfile=b",
                             "pfile a",
                             "pfile=1",
                             "pfile=open",
                             "read only",
                             "open read",
                             "open read only read only",
                             "open only",
                             "open read only write",
                             "retry",
                             "parallel retry retry",
                             "recover",
                             "open read only recover",
                             "open mount",
                             "mount nomount",
                             "upgrade force",
                             "open downgrade",
                             "migrate upgrade",
                             "database x",
                             "pluggable database x force"})
        expectRefusal(cmdStartup, args, 714);
    session.run("disconnect");
    expectRefusal(cmdStartup, "", 640);
}

TEST_F(Startup, TheRootOpensANamedPluggableDatabase) {
    enterContainer("CDB$ROOT");
    const std::string alter = "ALTER PLUGGABLE DATABASE shop ";
    // FORCE puts a close before the open. READ WRITE is spelled out here, while for a whole
    // database it is left out. With no mode, the statement ends in a blank.
    const std::pair<std::string, Sent> cases[] = {
        {"", {alter + "OPEN "}},
        {"force", {alter + "CLOSE IMMEDIATE", alter + "OPEN "}},
        {"upgrade", {alter + "OPEN UPGRADE"}},
        {"downgrade", {alter + "OPEN DOWNGRADE"}},
        {"restrict", {alter + "OPEN RESTRICTED"}},
        {"open read only restrict", {alter + "OPEN READ ONLY RESTRICTED"}},
        {"open read write", {alter + "OPEN READ WRITE"}},
    };
    for (const auto& [args, expected] : cases) {
        expectSends(cmdStartup, "pluggable database shop " + args, expected);
        EXPECT_EQ(output, "Opened the pluggable database.\n");
    }
    // PLUGGABLE DATABASE must come first and be followed by a name.
    for (const char* args : {"pluggable force", "pluggable database", "force pluggable database x",
                             "pfile=a pluggable database x", "pluggable open database x"})
        expectRefusal(cmdStartup, args, 714);
    for (const char* args : {"mount", "nomount", "pfile=a", "open recover", "force open", "force restrict", "open y"})
        expectRefusal(cmdStartup, std::string("pluggable database x ") + args, 714);
    // In the root, a command that names no pluggable database still starts the whole instance.
    expectSends(cmdStartup, "nomount quiet", {kStart});
}

TEST_F(Startup, InsideAPluggableDatabaseItOpensThatOne) {
    enterContainer("SHOP");
    expectSends(cmdStartup, "", {"ALTER PLUGGABLE DATABASE  OPEN "});
    // Naming a pluggable database or a parameter file from inside one gets 1546; the other options
    // that do not apply get the ordinary 714.
    expectRefusal(cmdStartup, "pluggable database x", 1546);
    expectRefusal(cmdStartup, "pfile=a", 1546);
    expectRefusal(cmdStartup, "mount", 714);
    expectRefusal(cmdStartup, "nomount", 714);
    // This setting lets a single parameter file through without using it in the statement. A
    // second one is still refused.
    session.context().settings._12_1_pdb = true;
    expectSends(cmdStartup, "pfile=a", {"ALTER PLUGGABLE DATABASE  OPEN "});
    expectRefusal(cmdStartup, "pfile=a pfile=b", 1546);
}

TEST_F(Startup, APluggableDatabaseNeedsARunningServerThatKnowsThem) {
    server.on("CDB_NAME").fails(1034, "down");
    expectRefusal(cmdStartup, "pluggable database x", 1547);
    // 1012 is shown without a message of the program's own, while 4030 below comes with one that
    // holds 2133. Neither lets the start go on.
    server.on("CDB_NAME").fails(1012, "gone");
    EXPECT_FALSE(run(cmdStartup, ""));
    EXPECT_THAT(output, testing::AllOf(EndsWith("KVN-01012: gone\n\n\n"), testing::Not(HasSubstr("QB2-"))));
    server.on("CDB_NAME").fails(4030, "full");
    EXPECT_FALSE(run(cmdStartup, ""));
    EXPECT_THAT(output, testing::AllOf(HasSubstr("2133"), EndsWith("KVN-04030: full\n\n\n")));
    EXPECT_EQ(sent, Sent{});
    // After a logon to a server of this release the refusal is 614, although the container
    // question is still scripted to fail.
    server.facts.release = 1102000000;
    connect();
    expectRefusal(cmdStartup, "pluggable database x", 614);
}

TEST_F(Startup, EachKindOfInstanceHasItsOwnSteps) {
    server.facts.volumesSupported = 1;
    // No connect() is needed after a change of the facts, because STARTUP logs on by itself.
    server.facts.instanceType = 2;
    expectSends(cmdStartup, "quiet restrict",
                {"start(,restrict,)", "ALTER DISKGROUP ALL MOUNT RESTRICTED", "ALTER DISKGROUP ALL ENABLE VOLUME ALL"});
    EXPECT_EQ(output, "Started the disk-group instance.\nMounted the disk groups.\nEnabled the volumes.\n");
    server.facts.instanceType = 3;
    expectSends(cmdStartup, "quiet", {kStart});
    EXPECT_EQ(output, "Started the volume instance.\n");
    server.facts.instanceType = 4;
    expectSends(cmdStartup, "quiet", {kStart, "ALTER SYSTEM ENABLE CLIENT ACCESS"});
    EXPECT_EQ(output, "Started the client-access instance.\nClients are let in.\n");
}

TEST_F(Startup, RecoversOnlyWhenAsked) {
    // The first run uses one of the two failures and ends there. The second run uses the other,
    // recovers, and finds its second open successful.
    server.on("DATABASE OPEN").fails(1113, "stale file").times(2);
    EXPECT_FALSE(run(cmdStartup, "quiet"));
    EXPECT_THAT(output, EndsWith("Mounted the database.\nKVN-01113: stale file\n\n\n"));

    server.on("RECOVER  DATABASE").fails(279, "log wanted");
    expectSends(cmdStartup, "quiet open recover",
                {kStart, kMount, kOpen, "ALTER DATABASE RECOVER  DATABASE  ",
                 "ALTER DATABASE RECOVER    CONTINUE DEFAULT  ", kOpen});
    // This error starts a recovery as well, but the open fails again after it, and that ends the
    // command instead of starting another round.
    server.on("DATABASE OPEN").fails(10873, "in backup");
    EXPECT_FALSE(run(cmdStartup, "quiet open recover"));
    EXPECT_THAT(output, EndsWith("Recovery has finished.\nKVN-10873: in backup\n\n\n"));
}

TEST_F(Startup, AFailedStepEndsItAsAFailure) {
    server.on("OPEN MIGRATE").fails(2288, "no such mode");
    // All three words run into the same failing statement, and the word typed decides which
    // message is shown.
    for (const auto& [word, number] : {std::pair{"migrate", "0753"}, {"upgrade", "1500"}, {"downgrade", "1501"}}) {
        EXPECT_FALSE(run(cmdStartup, word));
        EXPECT_THAT(output, HasSubstr(std::string("QB2-") + number));
    }
    // From the last step to the first, as every step broken here stays broken and would hide those
    // after it.
    for (const std::string& step : {kOpen, kMount, std::string("V$SGA"), kStart}) {
        server.on(step).fails(77, "broken");
        EXPECT_FALSE(run(cmdStartup, ""));
        EXPECT_EQ(sent.back(), step == "V$SGA" ? "sga" : step);
        EXPECT_EQ(session.context().status.sqlcode, 77);
    }
}

TEST_F(Startup, AFailedLogonLeavesNoConnection) {
    // SHUTDOWN keeps its preliminary connection when a logon fails; STARTUP is left with none, so
    // the next command gets 640 and the user is empty.
    server.onLogon().fails(12514, "no service");
    EXPECT_FALSE(run(cmdStartup, ""));
    EXPECT_EQ(output, "Error:\nKVN-12514: no service\n\n\nThe session has no connection now.\n");
    expectRefusal(cmdStartup, "", 640);
    EXPECT_THAT(session.run("show user"), HasSubstr("\"\""));
}

} // namespace
} // namespace qorbel::test
