/*
 * Declares, assigns and prints bind variables through a session, and checks their conversion to an
 * exit status and their use with server output. Most tests run on both databases, where a set
 * postgres pointer selects the SQL dialect and the extra cases that only PostgreSQL can run. The
 * last test has a session of its own and makes one memory allocation after another fail.
 */
#include "db/bind_variables.h"
#include "support/both_databases.h"

#include <gmock/gmock.h>

namespace qorbel::test {
namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::StartsWith;

class Binds : public OnBothDatabases {};

INSTANTIATE_TEST_SUITE_P(, Binds, kBothDatabases, databaseName);

TEST_P(Binds, OnlyANumberThatFitsIsAnExitStatus) {
    // Fractions are cut towards zero, so -3.9 gives -3. The value 1e10 is a number but exceeds an
    // int, and the text '7' is refused although it looks like one. Lookup accepts a leading colon
    // and either case.
    session.run("var n number\nvar d binary_double\nvar unset number\nvar huge number\nvar text char(1)\n"
                "execute :n := -3.9; :d := 2.5; :huge := 1e10; :text := '7'\n");
    EXPECT_EQ(bindValueAsInt(session.context(), ":N").value, -3);
    EXPECT_EQ(bindValueAsInt(session.context(), "d").value, 2);
    for (const char* name : {"unset", "huge", "text"})
        EXPECT_EQ(bindValueAsInt(session.context(), name).outcome, BindInteger::Outcome::NotANumber) << name;
    EXPECT_EQ(bindValueAsInt(session.context(), "nosuch").outcome, BindInteger::Outcome::NotDeclared);
}

TEST_P(Binds, AutoprintGoesBackwardsThroughEachFivePlaceholders) {
    for (const char* name : {"a", "b", "c", "d", "e", "f", "g"})
        session.run(std::string("variable ") + name + " char\n");
    std::string output = session.run("set autoprint on pagesize 0 feedback off\n"
                                     "execute select 1, 2, 3, 4, 5, 6, 7 into :a, :b, :c, :d, :e, :f, :g\n");
    std::erase(output, '\n');
    // Variables a to g hold 1 to 7. The first five placeholders print in reverse as 54321, then
    // the remaining two as 76.
    EXPECT_EQ(output, "5432176");
}

TEST_P(Binds, ACursorOfAnEarlierConnectionIsRefused) {
    session.run("variable c refcursor\nexecute open :c for select 1\n");
    // The new connection ends the one that opened the cursor, while the variable itself stays
    // declared.
    ASSERT_TRUE(session.connect());
    EXPECT_THAT(session.run("print c\n"), HasSubstr("QB2-0625: "));
}

TEST_P(Binds, ServerOutputBeyondItsSizeIsReportedAsLost) {
    session.run("set serveroutput on size 2000 format truncated linesize 40 feedback off\n"
                "variable line char(1500)\nexecute :line := 'kept'\n");
    // The char type pads 'kept' to 1500 bytes, so one line fits into 2000 and the second does not.
    // Truncation to the line width hides the padding.
    EXPECT_THAT(session.run("execute dbms_output.put_line(:line); dbms_output.put_line(:line)\n"),
                AllOf(StartsWith("kept\n"), HasSubstr("\nKVN-20027: ")));
    EXPECT_EQ(session.run("execute dbms_output.put_line('again')\n"), "again\n");
}

TEST_P(Binds, ABlockWhoseOutputPassesItsSizeFailsAndIsUndone) {
    session.run("set serveroutput on size 2000 format truncated linesize 80 feedback on\n"
                "create table kept (id integer);\nvariable line char(1500)\nexecute :line := 'kept'\n");
    // The second block ends in a commit, yet its insert must be undone too, so the overflow has to
    // be noticed before the commit takes effect.
    std::vector<std::string> blocks = {
        "insert into kept values (1); dbms_output.put_line(:line); dbms_output.put_line(:line);",
        "insert into kept values (1); dbms_output.put_line(:line); dbms_output.put_line(:line); commit;",
    };
    // These blocks produce output from loops and from inside a procedure, where the amount cannot
    // be read off the block's own text.
    if (postgres) {
        session.run("create procedure chatty() as $$ begin insert into kept values (1); raise notice 'kept'; "
                    "raise notice '%', repeat('x', 2000); end $$ language plpgsql;\n/");
        blocks.insert(blocks.end(),
                      {"insert into kept values (1); for i in 1..2 loop dbms_output.put_line(:line); end loop;",
                       "insert into kept values (1); dbms_output.put_line('kept'); "
                       "for i in 1..2 loop dbms_output.put_line(repeat('x', 1500)); end loop; commit;",
                       "chatty();"});
    }
    for (const std::string& block : blocks) {
        EXPECT_THAT(session.run("begin " + block + " end;\n/"),
                    testing::MatchesRegex("kept\n(.*\n)*KVN-20027: server output beyond 2000 bytes was lost; raise "
                                          "SET SERVEROUTPUT SIZE\n\n\n"))
            << block;
        EXPECT_EQ(session.context().status.sqlcode, 20027u) << block;
        // Feedback is off only for the count and is restored because the pattern for the next
        // block expects its blank lines.
        EXPECT_EQ(session.run("set feedback off pagesize 0\nselect count(*) from kept;\nset feedback on"),
                  "         0\n")
            << block;
    }
    // The lost output counts as an SQL error, so it triggers the exit action as well.
    session.run("whenever sqlerror exit 9\nbegin " + blocks.front() + " end;\n/");
    EXPECT_EQ(session.context().status.exitStatus, 9u);
}

TEST_P(Binds, ATextVariableTakesABlobInHexadecimal) {
    const std::string blob = postgres ? "'\\x00ff10'::bytea" : "x'00ff10'";
    // The value reaches the variables by assignment, by a select inside a block and by a select
    // under execute. Its three bytes, the first of them zero, must become six hexadecimal digits
    // rather than be copied as characters.
    session.run("variable v varchar2(20)\nvariable c clob\nvariable ch char(8)\nvariable b blob\n"
                "execute :v := " +
                blob + "\nbegin select " + blob + ", " + blob +
                " into :c, :ch; end;\n/\n"
                "execute select " +
                blob + " into :b\n");
    EXPECT_EQ(session.run("set pagesize 0 tab off\nprint v c ch b"), "00FF10\n\n00FF10\n\n00FF10\n\n00FF10\n\n");
}

TEST_P(Binds, NoVariableHoldsAFileOrAReferenceThatTheDatabaseCannotGive) {
    const std::string database = postgres ? "PostgreSQL" : "SQLite";
    const auto refusal = [&](const std::string& type) {
        return "Error:\nKVN-03001: a " + type + " variable is not supported by " + database + "\n\n\n";
    };
    for (const std::string type : {"BFILE", "REF"}) {
        // While connected, the declaration itself is refused, so the print that follows finds no
        // variable.
        EXPECT_EQ(session.run("variable v " + type + "\nprint v"),
                  refusal(type) + "QB2-0552: there is no bind variable \"v\"; declare it with VARIABLE\n");
    }
    // Declared with no database to ask, they are refused where they are used.
    session.run("disconnect\nvariable bf bfile\nvariable r ref");
    // Reconnects to the same kind of database as before, because the expected refusals name it.
    ASSERT_TRUE(postgres
                    ? session.connect(postgres->identifier(), PostgresDatabase::user(), PostgresDatabase::password())
                    : session.connect());
    EXPECT_EQ(session.run("execute :bf := 'x'"), refusal("BFILE"));
    EXPECT_EQ(session.run("execute :r := 'x'"), refusal("REF"));
    EXPECT_EQ(session.run("print bf r"), refusal("BFILE") + refusal("REF"));
}

TEST(BindsMemory, AFailedAllocationLeavesNoSettingChanged) {
    // The name has 28 characters, more than common string implementations store without
    // allocating, so handling it gives the loop below more allocations to fail.
    const std::string work = "variable a_name_too_long_to_be_inline number\n"
                             "execute :a_name_too_long_to_be_inline := 1; dbms_output.put_line('a line')\n"
                             "select :a_name_too_long_to_be_inline;\nselect * from nosuch;\nhelp del\n"
                             "show errors view a_name_too_long_to_be_inline\n";
    TestSession session;
    session.connect();
    session.run("set autoprint on serveroutput on autotrace on\nset errorlogging on\n");
    session.run(work);
    const std::string settings = session.run("show pagesize heading tab markup errorlogging\n");

    bool failed = true;
    for (std::size_t failing = 1; failed; ++failing) {
        // The limit is an absolute count: with 1000 allocations made so far and failing at 3,
        // number 1003 fails. The loop ends once a whole run finishes before reaching the limit,
        // which means that each allocation has had its turn.
        session.failAllocation = session.allocations + failing;
        session.run(work);
        failed = session.allocations >= session.failAllocation;
        // Disarmed before the settings are read, so that the check cannot run into the failure
        // itself. The fatal error flag is cleared for the same reason.
        session.failAllocation = 0;
        session.context().status.fatalError = false;
        ASSERT_EQ(session.run("show pagesize heading tab markup errorlogging\n"), settings) << failing;
    }
    // After all those failures the same session must still do the complete work.
    EXPECT_THAT(session.run(work), AllOf(HasSubstr("a line\n"), HasSubstr("A_NAME_TOO"), HasSubstr("Query plan")));
}

} // namespace
} // namespace qorbel::test
