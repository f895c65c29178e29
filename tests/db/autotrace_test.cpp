/*
 * Runs commands through a session and compares the printed text to check which reports autotrace
 * adds to a statement and what it leaves untouched. The first fixture runs its tests on two
 * databases against a small real table, so those tests match patterns rather than exact counts.
 * The second talks to a scripted server that answers by matching a fragment of the SQL, which
 * allows exact numbers and chosen error codes. Its replies have to be registered before connecting
 * and switching autotrace on, because both already send queries.
 */
#include "support/both_databases.h"
#include "support/scripted_driver.h"

#include <gmock/gmock.h>

namespace qorbel::test {
namespace {

using testing::AllOf;
using testing::ContainsRegex;
using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

class Autotrace : public OnBothDatabases {
protected:
    // Feedback is off, so any output here means a statement failed, and the assertion stops the
    // test. The commit makes the two rows the state that a later rollback returns to.
    void SetUp() override {
        OnBothDatabases::SetUp();
        ASSERT_EQ(session.run("set feedback off\n"
                              "create table crates(id integer primary key, fruit varchar(9));\n"
                              "insert into crates values (1, 'quince'), (2, 'medlar');\n"
                              "commit;\n"),
                  "");
    }

    // Autotrace is switched off first so that the count carries no report of its own. That setting
    // and the page size stay changed for the rest of the test.
    std::string crateCount() { return session.run("set autotrace off pagesize 0\nselect count(*) from crates;\n"); }
};

INSTANTIATE_TEST_SUITE_P(, Autotrace, kBothDatabases, databaseName);

TEST_P(Autotrace, FollowsTheReportWithTheRealPlanAndStatistics) {
    // Adding 0 to id keeps the key from being used for a lookup, so both databases plan a scan,
    // which the pattern below relies on. The rows were inserted as quince, medlar, so their
    // reversed order shows that the sort took place.
    const std::string output = session.run("variable low number\nexecute :low := 0\nset autotrace on\n"
                                           "select fruit from crates where id + 0 > :low order by fruit;\n");
    EXPECT_THAT(output, ContainsRegex("medlar\nquince\n\nQuery plan\n-{58}\n.*(SCAN|Seq Scan on) crates.*"
                                      "\n\nWork done\n-{58}\n( +[0-9]+  [^\n]+\n)+          2  rows processed\n\n$"));
}

TEST_P(Autotrace, MeasuresTheWorkOfAQueryWhoseRowsAreHidden) {
    const std::string output = session.run("set autotrace traceonly statistics\nselect * from crates;\n");
    // The two databases name their statistics differently, so one match from either name is
    // enough. Starting directly with the heading proves that no row was printed before it.
    EXPECT_THAT(output, AllOf(StartsWith("\nWork done"), ContainsRegex(" [12]  (consistent gets|Wirel roundtrips)"),
                              EndsWith(" 2  rows processed\n\n")));
}

TEST_P(Autotrace, RunsAChangeOnceAndLeavesItsTransactionOpen) {
    // The new id is computed from the table, so executing the insert a second time to obtain its
    // plan would add a fourth row. A count of 3, then 2 after the rollback, shows one execution
    // and no hidden commit.
    const std::string output =
        session.run("set autotrace on\ninsert into crates select max(id) + 1, 'sloe' from crates;\n");
    EXPECT_THAT(output, AllOf(HasSubstr("Query plan"), HasSubstr(" 1  rows processed"), Not(HasSubstr("QB2-"))));
    EXPECT_EQ(crateCount(), "         3\n");
    session.run("rollback;\n");
    EXPECT_EQ(crateCount(), "         2\n");
}

TEST_P(Autotrace, CountsTheSameWorkWhateverTheServerOutputsSize) {
    // Inside a transaction each statement has a guard of its own, which a limit on the output keeps for a while.
    const auto traced = [&](const std::string& size) {
        // The closing rollback gives the second call the same starting rows as the first. Without
        // it the two outputs could differ for reasons other than the output size.
        return session.run("set serveroutput on size " + size +
                           "\nset autotrace traceonly statistics\n"
                           "insert into crates values (3, 'sloe');\n"
                           "update crates set fruit = 'rowan' where id = 3;\n"
                           "select fruit from crates where id = 3;\n"
                           "delete from crates where id = 3;\n"
                           "set autotrace off\nrollback;\n");
    };
    const std::string unlimited = traced("unlimited");
    // Anchored at both ends, this allows exactly four reports, one each for the insert, update,
    // select and delete, and no other text such as the selected row.
    EXPECT_THAT(unlimited, ContainsRegex("^(\nWork done\n-+\n( +[0-9]+  [^\n]+\n)+\n){4}$"));
    EXPECT_EQ(traced("100000"), unlimited);
}

TEST_P(Autotrace, OnlyExplainsAQueryUnderTraceonlyExplain) {
    // Running this would overflow in either database.
    const std::string output =
        session.run("set autotrace traceonly explain\nselect sum(9223372036854775807 - id + 2 * id), "
                    "abs(id - id - 9223372036854775807 - 1) from crates group by id;\n");
    EXPECT_THAT(output, AllOf(StartsWith("\nQuery plan\n"), Not(HasSubstr("KVN-")), Not(HasSubstr("Work done"))));
}

TEST_P(Autotrace, LeavesOtherStatementsAndFailuresAlone) {
    EXPECT_THAT(session.run("set autotrace on\ncreate table t(a integer);\nexecute null\nselect * from nosuch;\n"),
                AllOf(HasSubstr("KVN-00942"), Not(HasSubstr("Query plan")), Not(HasSubstr("QB2-"))));
}

class ScriptedAutotrace : public testing::Test {
protected:
    // Connects anew on each call and drops the output of doing so, so the result holds only what
    // the commands print.
    std::string connectAndRun(const std::string& commands) {
        session.run("set feedback off\nconnect " + server.connectString() + "\n");
        return session.run(commands);
    }

    /// Two statistics, which the next statement raises by 3 and by 5,000,000,000.
    void scriptStatistics() {
        server.on("V_$STATNAME").returns({{"S"}, {"NAME"}}, {{"7", "redo size"}, {"12", "physical reads"}});
        // The reply registered last is used first, and only once. The snapshot before the
        // statement therefore reads 10 and 1, the one after it 13 and 5000000001, giving 3 and
        // 5000000000. Values are matched to the names above by position.
        server.on("IN (7,12)").returns({{"VALUE"}}, {{"13"}, {"5000000001"}});
        server.on("IN (7,12)").returns({{"VALUE"}}, {{"10"}, {"1"}}).times(1);
    }

    // Declared before the session, so it is destroyed after it and outlives a connection the
    // session still holds.
    ScriptedServer server;
    TestSession session;
};

TEST_F(ScriptedAutotrace, PrintsDifferencesUnderAHeadingThatFitsTheLine) {
    scriptStatistics();
    // This count and the second statistic both exceed 32 bits, so a narrower type anywhere on the
    // way would show up in the output.
    server.on("delete from t").changes(6'000'000'000);
    EXPECT_EQ(connectAndRun("set linesize 40 autotrace on statistics\ndelete from t;\n"),
              "\nWork done\n" + std::string(40, '-') +
                  "\n"
                  "          3  redo size\n"
                  " 5000000000  physical reads\n"
                  " 6000000000  rows processed\n\n");
}

TEST_F(ScriptedAutotrace, MakesAPreformattedPlanAndATableInHtml) {
    scriptStatistics();
    // The plan's "<" has to come out as an entity even though entmap is off, since the plan is
    // printed as preformatted text.
    server.on("DBMS_XPLAN").returns({{"PLAN_TABLE_OUTPUT"}}, {{"filter a<b"}});
    const std::string output = connectAndRun("set autotrace traceonly\nset markup html on entmap off\nselect 1;\n");
    EXPECT_THAT(output, ContainsRegex("<pre>\nfilter a&lt;b\n</pre>.*<table width=[^\n]*\n"
                                      "<tr>\n<td>\n +3\n</td>\n<td>\nredo size\n</td>\n</tr>\n.*</table>"));
    // Printing the plan needs other markup settings for a moment; the user's own must be back
    // afterwards.
    EXPECT_THAT(session.run("show markup\n"), AllOf(HasSubstr("ENTMAP OFF"), HasSubstr("PREFORMAT OFF")));
}

TEST_F(ScriptedAutotrace, ReadsThePlanTableOfAnOlderServer) {
    server.facts.release = 902000000;
    // The session number becomes part of the statement id, QRBL4711, which marks the rows written
    // by EXPLAIN PLAN and selects the same rows for the final DELETE.
    server.on("USERENV('SESSIONID')").returns({{"ID"}}, {{"4711"}});
    EXPECT_THAT(connectAndRun("set autotrace traceonly explain\nselect 1;\n"), HasSubstr("\n   0      SCAN CONSTANT"));
    EXPECT_TRUE(server.received("EXPLAIN PLAN SET STATEMENT_ID='QRBL4711' FOR select 1"));
    EXPECT_THAT(server.statements.back().text, StartsWith("DELETE FROM PLAN_TABLE"));
    EXPECT_EQ(server.statements.back().binds.at("1"), "QRBL4711");
}

TEST_F(ScriptedAutotrace, LeavesOutWhatTheServerCannotGive) {
    const struct {
        const char* failing;
        int code;
        const char* output;
        const char* setting;
    } cases[] = {
        {"DECODE('A'", 97, "^QB2-0575: [^\n]*Entry\n$", "OFF"},
        {"DBMS_XPLAN", 942, "^QB2-0613: [^\n]*\nQB2-0611: AUTOTRACE EXPLAIN", "ON STATISTICS"},
        {"SESSIONID", 904, "^QB2-0617: [^\n]*\nQB2-0611: AUTOTRACE EXPLAIN", "ON STATISTICS"},
        {"V$MYSTAT", 942, "^QB2-0618: [^\n]*\nQB2-0611: AUTOTRACE STATISTICS", "ON EXPLAIN"},
        {"V_$STATNAME", 1031, "^[^\n]* error 1031.\nQB2-0611: AUTOTRACE STATISTICS", "ON EXPLAIN"},
    };
    for (const auto& [failing, code, output, setting] : cases) {
        // Each failure is used up by its own case. The next case reconnects, which also resets
        // autotrace, so cases do not affect each other. A failed first query turns everything off;
        // the others lose only the plan or only the statistics.
        server.on(failing).fails(code, "refused").times(1);
        EXPECT_THAT(connectAndRun("set autotrace on\n"), ContainsRegex(output));
        EXPECT_EQ(session.run("show autotrace\n"), std::string("autotrace ") + setting + "\n") << failing;
    }
}

TEST_F(ScriptedAutotrace, AFailedSnapshotDoesNotStopTheStatement) {
    // A result without rows makes the snapshot fail. One message comes before the query's output
    // and another replaces the report, but the query itself still runs.
    server.on("V_$SESSTAT").returns({{"VALUE"}});
    EXPECT_THAT(connectAndRun("set autotrace on statistics\nselect 'still here';\n"),
                AllOf(StartsWith("QB2-0612: AUTOTRACE has"), HasSubstr("still here\n"),
                      EndsWith("QB2-0612: AUTOTRACE STATISTICS has no report for this statement\n")));
}

TEST_F(ScriptedAutotrace, FlaggerSwitchesItOff) {
    server.on("set flagger");
    // The second request is refused, so the final OFF can only come from the flagger having
    // cancelled the first one.
    EXPECT_THAT(connectAndRun("set autotrace on\nset flagger full\nset autotrace on\nshow autotrace\n"),
                ContainsRegex("^QB2-0575: [^\n]*Full\nautotrace OFF\n$"));
}

TEST_F(ScriptedAutotrace, CarriesOverIntoTheFirstLogonOnly) {
    // Set before there is a connection, so it is kept for the first logon. The second
    // connectAndRun logs on again and finds it off.
    session.run("set autotrace traceonly\n");
    EXPECT_THAT(connectAndRun("select 1;\n"), AllOf(HasSubstr("Query plan"), HasSubstr("Work done")));
    EXPECT_EQ(connectAndRun("show autotrace\n"), "autotrace OFF\n");
}

} // namespace
} // namespace qorbel::test
