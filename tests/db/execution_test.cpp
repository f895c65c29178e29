// What follows an execute, for the answers that only a scripted server gives.
#include "db/internal.h"
#include "db/show_errors.h"
#include "support/folder.h"
#include "support/scripted_driver.h"
#include "support/session.h"

#include <gmock/gmock.h>

namespace qorbel::test {
namespace {

using testing::EndsWith;

class Execution : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(session.connect(server.identifier())); }

    std::string moduleName() const { return server.received("SET_MODULE")->binds.at("1").value_or("(null)"); }

    ScriptedServer server;
    TestSession session;
};

TEST_F(Execution, ErrorTextsAreWrappedToTheLine) {
    server.on("broken")
        .fails(600, "several short words\n  abcdefghijklmnopqrstuvwxyz")
        .fails(601, "表表表表表表表表表表表");
    session.run("set linesize 20");
    dbExecInternalText(session.context(), "select broken", StatementKind::Show);
    EXPECT_EQ(session.output(), "KVN-00600: several\nshort words\nabcdefghijklmnopqrst\nuvwxyz\n"
                                "KVN-00601:\n表表表表表表表表表表\n表\n\n\n");
    EXPECT_EQ(session.context().status.sqlcode, 600u);
}

TEST_F(Execution, AnErrorFarIntoALongStatementMarksItsOwnLine) {
    std::string text = "select 1\n";
    for (int line = 0; line < 70; ++line)
        text += "-- " + std::string(996, 'x') + "\n";
    server.on("broken").fails(900, "bad", text.size() + 2);
    EXPECT_EQ(session.run(text + ", broken;"), ", broken\n  *\nError in line 72:\nKVN-00900: bad\n\n\n");
}

TEST_F(Execution, AFailedFetchIsNoEmptyResult) {
    server.on("broken").returns({{"A", KvxType::Varchar2, 5}}).thenFails(1476, "division by zero");
    EXPECT_THAT(session.run("select broken;"), EndsWith("KVN-01476: division by zero\n\n\n"));
    EXPECT_FALSE(dbExecInternalText(session.context(), "select broken", StatementKind::InternalQuery));

    session.run("disconnect");
    EXPECT_FALSE(dbExecInternalText(session.context(), "select 1", StatementKind::InternalQuery));
}

TEST_F(Execution, AStatementThatTheServerCancelsSetsOffWhenever) {
    server.on("slow").fails(1013, "out of time");
    session.run("whenever sqlerror exit 4\nselect slow;");
    EXPECT_EQ(session.context().status.exitStatus, 4u);
}

TEST_F(Execution, ExecuteOfACommentSendsNothing) {
    EXPECT_EQ(session.run("execute -- later"), "Write: EXECUTE statement\n");
}

TEST_F(Execution, AChangeWithAWarningIsStillAChange) {
    server.on("update").changes(3).warns(24347, "a null was ignored");
    session.run("set autocommit 2\nwhenever sqlerror exit 9");
    const std::string once = "Error:\nKVN-24347: a null was ignored\n\n\n\nUpdated 3 rows.\n\n";
    EXPECT_EQ(session.run("update t set a = 1;\n/"), once + once + "Committed.\n");
    EXPECT_EQ(session.context().status.exitStatus, 0u);
}

TEST_F(Execution, CodeThatDoesNotCompileIsRememberedUntilSomeDoes) {
    const std::string create = "create procedure tidy as begin null; end;\n/";
    const Text& remembered = session.context().showErrors->lastDdlObject;
    server.on("procedure").warns(6550, "errors");
    EXPECT_EQ(session.run(create), "\nCreated the procedure, but it does not compile.\n\n");
    EXPECT_EQ(remembered, "procedure tidy");

    server.on("procedure").warns(24439, "warnings");
    EXPECT_EQ(session.run(create), "\nQB2-0804: created the procedure, but the compiler has warnings about it\n\n");

    server.on("procedure").warns(600, "unrelated");
    EXPECT_EQ(session.run(create), "Error:\nKVN-00600: unrelated\n\n\n\nCreated the procedure.\n\n");
    EXPECT_EQ(remembered, "");
}

TEST_F(Execution, ABlockPrintsItsOutputThenItsFeedbackThenItsResults) {
    const KvxColumn column{"A", KvxType::Varchar2, 3};
    server.on("works").prints("hello").returns({column}, {{"one"}}).returns({column});
    server.on("fails").prints("so far").fails(6550, "no", 6);
    session.run("set serveroutput on pagesize 0");
    EXPECT_EQ(session.run("execute works"),
              "hello\n\nRan the block.\n\nResult 1:\none\n\nResult 2:\n\nThe query returned no rows.\n");
    EXPECT_EQ(session.run("execute fails"),
              "so far\nBEGIN fails; END;\n      *\nError in line 1:\nKVN-06550: no\n\n\n");
}

TEST_F(Execution, AlterSessionFollowsTheFlagger) {
    server.on("flagger").fails(97, "not standard");
    EXPECT_EQ(session.run("alter  session set FLAGGER= entry;"),
              "Error:\nKVN-00097: not standard\n\n\n\nAltered the session.\n\n");
    EXPECT_EQ(session.context().settings.flagger, Flagger::Entry);
}

TEST_F(Execution, UnusualStatementsGetTheirDue) {
    server.on("odd").is(static_cast<KvxFunction>(999));
    EXPECT_EQ(session.run("create odd;"), "\nRan a statement of type 999.\n\n");

    server.on("open").fails(1113, "a file needs recovery");
    session.takeOutput();
    EXPECT_FALSE(dbExecInternalText(session.context(), "alter database open", StatementKind::Administration));
    EXPECT_EQ(session.output(), "");
    EXPECT_EQ(session.context().status.sqlcode, 1113u);

    server.on("drop").is(KvxFunction::DropConnectedDatabase);
    EXPECT_EQ(session.run("drop database;"), "\nDropped the database.\n\nLogged off from Scripted server\n");
}

TEST_F(Execution, OnlyAPlainCommitTakesTheShortCutOfTheStaticMode) {
    session.context().host.staticMode = true;
    server.on("commit");
    const std::size_t before = server.commits;
    EXPECT_EQ(session.run("commit;\nCOMMIT  work;"), "\nCommitted.\n\n\nCommitted.\n\n");
    EXPECT_EQ(server.received("commit"), nullptr);
    session.run("commit prepared 'other';");
    EXPECT_NE(server.received("commit prepared"), nullptr);
    EXPECT_EQ(server.commits, before + 2);
}

TEST_F(Execution, TheModuleNameFollowsTheRunningScript) {
    EXPECT_EQ(moduleName(), "Qorbel");
    const TempFolder folder;
    const std::string name = std::string(40, 'n') + ".sql";
    const std::string script = folder.write(name, "select 1;\n");
    session.run("set appinfo nightly\nset appinfo on");
    server.statements.clear();
    session.run("@" + script);
    EXPECT_EQ(server.statements.front().binds.at("1"), "01@<" + name);
    EXPECT_EQ(moduleName(), "nightly");

    server.on("SET_MODULE").fails(6550, "no such package");
    EXPECT_THAT(session.run("set appinfo off"),
                testing::StartsWith("Error:\nKVN-06550: no such package\n\n\nThe module name could not be passed"));
}

} // namespace
} // namespace qorbel::test
