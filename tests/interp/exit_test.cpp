/*
 * Checks which exit status a run of commands ends with, and whether its pending work is committed
 * or rolled back. The Exit tests start the whole program, because both results show only once the
 * process has ended. The Whenever tests stay inside the fixture's session, where an error need not
 * end anything and the buffer, the table and the stored action can be examined afterwards.
 */
#include "interp/fixture.h"
#include "support/program.h"

namespace qorbel::test {
namespace {

using Whenever = InterpreterTest;

struct Outcome {
    int status;
    bool committed;

    bool operator==(const Outcome&) const = default;
};

/// Runs the commands behind an insert that is still pending.
Outcome endWith(const std::string& commands) {
    // Both runs share this folder, so the second one opens the database that the first one left.
    const TempFolder folder;
    const auto run = [&](const std::string& input) { return runProgram({{"-S", "/"}, input, {}, &folder}); };
    // The first commit secures the table, which leaves only the insert pending. The final "exit
    // 99" is reached only if the commands have not ended the program, as in the case where
    // CONTINUE replaces EXIT.
    const int status =
        run("create table t (a);\ncommit;\ninsert into t values ('kept');\n" + commands + "\nexit 99\n").status;
    return {status, run("select * from t;\n").output.find("kept") != std::string::npos};
}

TEST(Exit, DecidesTheStatusAndTheTransaction) {
    // EXITCOMMIT governs only the bare exit: "exit warning" commits although it is off. A defined
    // variable wins over the keyword of the same name, and 3.9 loses its fraction. A malformed
    // value gives status 1 but still obeys a rollback behind it. The status has one byte, so error
    // 942 arrives as 942 - 3 * 256 = 174.
    const std::pair<std::string, Outcome> cases[] = {
        {"quit", {0, true}},
        {"set exitcommit off\nexit", {0, false}},
        {"set exitcommit off\nexit warning", {2, true}},
        {"exit rollback;", {0, false}},
        {"exit failure rollback", {1, false}},
        {"exit 3.9 commit", {3, true}},
        {"define success = 7\nexit success", {7, true}},
        {"variable rc number\nexec :rc := 5\nexit :rc rollback", {5, false}},
        {"set pagesize 33\nexit sql.pagesize", {33, true}},
        // Malformed ones.
        {"exit 12x", {1, true}},
        {"exit successful", {1, true}},
        {"define n = abc\nexit n", {1, true}},
        {"exit :undeclared", {1, true}},
        {"exit nosuchvar rollback", {1, false}},
        {"exit rollback 3", {1, false}},
        // By way of WHENEVER.
        {"whenever sqlerror exit failure rollback\nselect * from missing;", {1, false}},
        {"whenever sqlerror exit sql.sqlcode\nselect * from missing;", {942 % 256, true}},
        {"whenever sqlerror exit 4\nwhenever sqlerror continue\nselect * from missing;", {99, true}},
        {"whenever oserror exit 6 rollback\n@missing", {6, false}},
    };
    for (const auto& [commands, outcome] : cases)
        EXPECT_EQ(endWith(commands), outcome) << commands;
}

TEST(Exit, AStatementThatCouldNotBeSentIsNoSuccess) {
    const auto statusOf = [](const std::string& input) { return runProgram({{"-S", "/"}, input}).status; };
    // Each fails before the database sees a statement: by an undeclared variable, a missing
    // connection, an unanswered question, a line over the limit or input that ends too early.
    const std::string unsent[] = {"select :undeclared;\nexit",
                                  "disconnect\nselect 1;\nexit success",
                                  "select &unanswered;",
                                  "select" + std::string(2500, ' ') + "1;",
                                  "select 1",
                                  "exec :undeclared := 1"};
    for (const std::string& script : unsent) {
        EXPECT_EQ(statusOf("whenever sqlerror exit failure\n" + script), 1) << script;
        EXPECT_EQ(statusOf("whenever sqlerror exit sql.sqlcode rollback\n" + script), 1) << script;
        EXPECT_EQ(statusOf(script), 0) << script;
    }
    // The unsent statement does not stop the script, so an explicit number further down still
    // decides. The scripts above show that a bare exit and "exit success" do not.
    EXPECT_EQ(statusOf("whenever sqlerror exit failure\nselect :undeclared;\nexit 5"), 5);
    // Neither an unknown command nor a query without rows counts as an SQL error.
    EXPECT_EQ(statusOf("whenever sqlerror exit failure\nno command\nselect 1 where 0;\nexit"), 0);
}

TEST_F(Whenever, ContinueEndsTheTransactionAndKeepsTheFailedStatement) {
    const std::string failing = "delete from pets where id = 1!\nselect * from missing!\n";
    // The delete succeeds and the select fails, so the rollback has something to undo: the count
    // is back at 3, and LIST still shows the select that failed.
    run("set sqlterminator !\nwhenever sqlerror continue rollback\n" + failing);
    EXPECT_EQ(run("list\nselect count(*) n from pets"), "  1* select * from missing\n 3\n");
    // This time the error commits the delete. The rollback that follows comes too late, and 2 rows
    // remain.
    run("whenever sqlerror continue commit\n" + failing + "rollback!");
    EXPECT_EQ(run("select count(*) n from pets"), " 2\n");
}

TEST_F(Whenever, AnUnknownActionGetsTheUsageAndChangesNothing) {
    run("whenever oserror exit 3");
    for (const std::string action : {"", "stop", "continue later"})
        EXPECT_THAT(run("whenever oserror " + action), testing::StartsWith("Write: WHENEVER OSERROR\n"));
    EXPECT_EQ(session.context().status.wheneverOsError, "exit 3");
}

} // namespace
} // namespace qorbel::test
