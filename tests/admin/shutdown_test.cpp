/*
 * Checks SHUTDOWN by the order of the calls and statements it sends for each mode, kind of
 * instance and container. The full course is a stop call that carries the mode, a close, a
 * dismount and a final stop; some errors on the way are passed over and others end it. The command
 * leaves a preliminary logon behind, from which the next one has to log on in full.
 */
#include "admin/fixture.h"
#include "db/connection.h"

namespace qorbel::test {
namespace {

using testing::EndsWith;

struct Shutdown : testing::Test, Administration {};

const std::string kClose = "ALTER DATABASE CLOSE NORMAL", kDismount = "ALTER DATABASE DISMOUNT";
const std::string kNormal = "stop(0x4)", kFinal = "stop(0x8)";

TEST_F(Shutdown, TheLastWordIsTheMode) {
    // Of two words the second decides: "abort transactional" goes through all four steps, although
    // "abort" alone sends a single call.
    const std::pair<std::string, std::string> cases[] = {
        {"", kNormal},
        {"immediate", "stop(0x2)"},
        {"transactional local", "stop(0x100)"},
        {"abort transactional", "stop(0x80)"},
        {"transactional NORMAL", kNormal},
    };
    for (const auto& [args, call] : cases) {
        expectSends(cmdShutdown, args, {call, kClose, kDismount, kFinal});
        EXPECT_EQ(output, "Closed the database.\nDismounted the database.\nStopped the instance.\n");
        EXPECT_TRUE(connIsPreliminary(session.context()));
    }
    expectSends(cmdShutdown, "abort", {"stop(0x40)"});
    EXPECT_EQ(output, "Stopped the instance.\n");
}

TEST_F(Shutdown, RefusalsSendNothing) {
    // 715 is for known words that do not go together or stand in the wrong order, 717 for anything
    // that is not a mode.
    for (const char* args : {"local", "local transactional", "immediate abort", "normal normal"})
        expectRefusal(cmdShutdown, args, 715);
    for (const char* args : {"now", "abort 1", "="})
        expectRefusal(cmdShutdown, args, 717);
    session.run("disconnect");
    expectRefusal(cmdShutdown, "abort", 640);
}

TEST_F(Shutdown, GoesOnOnlyPastWhatIsClosedAlready) {
    // Both errors are printed, but the sequence goes on, because the step had nothing left to do.
    server.on(kClose).fails(1109, "not open");
    server.on(kDismount).fails(1507, "not mounted");
    expectSends(cmdShutdown, "", {kNormal, kClose, kDismount, kFinal});
    EXPECT_EQ(output, "KVN-01109: not open\n\n\nKVN-01507: not mounted\n\n\nStopped the instance.\n");
    // A close that reports 1507 already tells that nothing is mounted, so the dismount is left
    // out.
    server.on(kClose).fails(1507, "not mounted");
    expectSends(cmdShutdown, "", {kNormal, kClose, kFinal});

    server.on(kClose);
    // Steps are broken from the last to the first, since a broken step stays broken: in the other
    // order the first failure would hide the later steps. The dismount's earlier 1507 does no
    // harm, as it is passed over.
    for (const std::string& step : {kFinal, kDismount, kClose, kNormal}) {
        server.on(step).fails(77, "broken");
        EXPECT_FALSE(run(cmdShutdown, ""));
        EXPECT_EQ(sent.back(), step);
    }
}

TEST_F(Shutdown, EachKindOfInstanceHasItsOwnSteps) {
    const std::string volumes = "ALTER DISKGROUP ALL DISABLE VOLUME ALL";
    server.facts.volumesSupported = 1;
    server.facts.instanceType = 2;
    // A new logon follows each change of the facts, so that the session meets the changed
    // instance.
    connect();
    expectSends(cmdShutdown, "", {kNormal, volumes, "ALTER DISKGROUP ALL DISMOUNT", kFinal});
    EXPECT_EQ(output, "Disabled the volumes.\nDismounted the disk groups.\nStopped the disk-group instance.\n");

    server.facts.instanceType = 3;
    // Here 77 does not stop the sequence, whereas the same error from a database step does.
    server.on(volumes).fails(77, "broken");
    connect();
    expectSends(cmdShutdown, "", {kNormal, volumes, kFinal});
    EXPECT_THAT(output, EndsWith("Stopped the volume instance.\n"));

    server.facts.instanceType = 4;
    server.on("CLIENT ACCESS").fails(15100, "none");
    connect();
    expectSends(cmdShutdown, "", {kNormal, "ALTER SYSTEM DISABLE CLIENT ACCESS", kFinal});
    EXPECT_THAT(output, EndsWith("Stopped the client-access instance.\n"));
}

TEST_F(Shutdown, InsideAPluggableDatabaseItClosesThatOne) {
    enterContainer("SHOP");
    expectSends(cmdShutdown, "immediate", {"ALTER PLUGGABLE DATABASE CLOSE IMMEDIATE"});
    // This mode has no word of its own in the statement, so it closes like a plain SHUTDOWN.
    expectSends(cmdShutdown, "transactional", {"ALTER PLUGGABLE DATABASE CLOSE"});
    EXPECT_EQ(output, "Closed the pluggable database.\n");
    // With this setting on, ABORT is passed into the statement, and the message speaks of the
    // instance although just the pluggable database was closed.
    session.context().settings._12_1_pdb = true;
    expectSends(cmdShutdown, "abort", {"ALTER PLUGGABLE DATABASE CLOSE ABORT"});
    EXPECT_EQ(output, "Stopped the instance.\n");
}

TEST_F(Shutdown, KeepsThePreliminaryLogonWhenTheFullOneFails) {
    // The abort leaves a preliminary logon, and the one scripted failure then meets the full logon
    // of the next command. The old connection must survive that, its user included.
    run(cmdShutdown, "abort");
    server.onLogon().fails(1034, "down").times(1);
    EXPECT_FALSE(run(cmdShutdown, ""));
    EXPECT_EQ(output, "Error:\nKVN-01034: down\n\n\n");
    EXPECT_EQ(sent, Sent{});
    EXPECT_TRUE(connIsPreliminary(session.context()));
    EXPECT_EQ(session.context().connection->user, "SYS");
}

} // namespace
} // namespace qorbel::test
