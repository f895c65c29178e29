/*
 * Runs procedural blocks and calls against a fresh Postgres database and checks what comes back:
 * bind variables, output lines, result rows, cursors and error numbers. The fixture sets up the
 * variables and server routines; a test then runs its steps in order within one session, so later
 * steps see earlier changes. A second connection shows what has been committed and whether the
 * session still has a transaction open.
 */
#include "postgres/fixture.h"

namespace qorbel::test {
namespace {

// Tests rely on the starting values: n is 17, m and s are null, and s holds at most 20 bytes, so
// that 21 characters fail.
class Block : public Postgres {
protected:
    void SetUp() override {
        run(own::fill(own::kEnableOutput, {"NULL"}), KvxOrigin::Interpreter);
        set("n", KvxType::Number, "17");
        set("m", KvxType::Number);
        set("s", KvxType::Varchar2).maxBytes = 20;
        set("c", KvxType::Cursor);
        // The routines differ in how they give results: split has out, inout and default arguments
        // and raises a notice, listing returns a cursor, both_lists fills two, and ping returns
        // nothing.
        database.run(R"(
            create procedure split(total int, out half smallint, inout note text, unit text default '') language plpgsql
                as $$begin half := total / 2; note := coalesce(note, 'half') || unit; raise notice 'split %', total; end$$;
            create function listing(upto int) returns refcursor language plpgsql
                as $$declare c refcursor; begin open c for select generate_series(1, upto); return c; end$$;
            create procedure both_lists(out a refcursor, out b refcursor) language plpgsql
                as $$begin a := listing(1); b := listing(2); end$$;
            create function ping() returns void language plpgsql as $$begin raise notice 'pong'; end$$)");
    }
};

TEST_F(Block, VariablesGoInAndOutOfLoopsAndHandlers) {
    set("b", KvxType::Blob, "").value.assign("\0\xff", 2);
    set("d", KvxType::BinaryDouble, "0.1");
    set("e", KvxType::Varchar2, "");
    set("q", KvxType::Varchar2, "$block$'; --");
    // Postgres refuses commands such as create function in a read-only transaction, so the block
    // must run without them.
    run("set default_transaction_read_only = on");
    // The comment and the value of q contain $block$, and q also a quote, which would end a quoted
    // text if they were put in unchanged. The last comment has no newline, so anything added on
    // that line would be lost in it. The loop adds 1 to 17, giving 153; the handler then returns,
    // so m stays null.
    expectRuns({{R"(<<outer_block>> declare total int := 0; -- $block$
        begin
            for i in 1..:n loop total := total + i; end loop;
            select total, :b || :b into :n, :b;
            :d := :d + 0.2;
            dbms_output.put_line(:q || (:e is null) || (:m is null));
            dbms_output.put_line(null);
            begin
                perform 1 / 0;
            exception when division_by_zero then
                :s := sqlerrm;
                return;
            end;
            :m := 1;
        end outer_block -- done)",
                 ""}});
    EXPECT_EQ(valueOf("n") + valueOf("m") + valueOf("s") + valueOf("e"), "153<null>division by zero");
    EXPECT_EQ(valueOf("b"), std::string("\0\xff\0\xff", 4));
    // This is the sum in binary floating point; decimal arithmetic would give 0.3.
    EXPECT_EQ(valueOf("d"), "0.30000000000000004");
    // An empty string is not null here, so e gives false and m gives true. The null line comes out
    // empty, hence the trailing separator.
    EXPECT_EQ(output(), "$block$'; --falsetrue, ");
}

TEST_F(Block, AVariableTakesTheTypeThatAFunctionWants) {
    set("day", KvxType::Varchar2, "2031-05-04");
    database.run("create function later(d date, days int) returns date language sql as 'select d + days'");
    // With n at 17, t is "abab" and its first 3 characters are "aba"; 17 days after May 4 is May
    // 21. Half of n rounded to one place is 8.5, so n divides as a decimal number, although the
    // same variable serves as an integer elsewhere.
    expectRuns({{"declare t text := repeat('ab', :n - 15); begin :s := left(t, :n - 14) || later(:day, days => :n); "
                 ":m := round(:n / 2, :n - 16); :c := listing(:n - 16); end;",
                 ""}});
    EXPECT_EQ(valueOf("s") + " " + valueOf("m") + " " + fetch(variables["c"].cursor), "aba2031-05-21 8.5 1");
}

TEST_F(Block, AStraightBlockKnowsFound) {
    // The insert finds its row and the delete matches none, so found is true and then 0. It must
    // be read after each statement, not once at the end.
    expectRuns(
        {{"begin insert into crate values (1); :s := found; delete from crate where id = 2; :m := found::int; end;",
          ""}});
    EXPECT_EQ(valueOf("s") + valueOf("m"), "true0");
}

TEST_F(Block, AFailureUndoesItsWorkAndAssignmentsButKeepsItsOutput) {
    // The failures are tried after a statement that changes nothing and after one that inserts row
    // 1, because a failed block must undo its own work but not what came before it.
    for (const char* earlier : {"select 0", "insert into crate values (1)"}) {
        run(earlier);
        // Each block changes n before it fails, the first by raising an error and the others
        // because 21 characters exceed the 20 bytes of s. One assigns s inside an if and one
        // directly.
        expectRuns(
            {{"begin insert into crate values (2); :n := 0; raise notice 'so far'; raise 'stop'; end;", "error 20000"},
             {"begin insert into crate values (3); :n := 0; if true then :s := repeat('x', 21); end if; end;",
              "error 6502"},
             {"begin insert into crate values (4); :n := 0; :s := repeat('x', 21); end;", "error 6502"}});
        EXPECT_EQ(valueOf("n"), "17");
        EXPECT_EQ(output(), "so far");
    }
    EXPECT_EQ(run("select * from crate"), "1");
}

TEST_F(Block, OnlyAClosingCommitCanTakeEarlierWorkWithIt) {
    // Row 1 is inserted but not committed. A commit between statements is refused, while blocks
    // whose commit is never reached succeed without committing, so other sessions still see no
    // row.
    expectRuns({{"insert into crate values (1)", ""},
                {"begin perform 1; commit; perform 2; end;", "error 1453"},
                {"begin if true then return; end if; commit; end;", ""},
                {"begin if false then commit; end if; end;", ""},
                {"begin perform 1; exception when others then commit; end;", ""}});
    EXPECT_EQ(committed(), "");
    // This commit is the last statement and is reached, so it takes row 1 along with rows 2 and 3.
    expectRuns({{"begin for i in 2..3 loop insert into crate values (i); end loop; commit; end;", ""}});
    EXPECT_EQ(committed(), "1 2 3");
}

TEST_F(Block, CallsFillTheirOutArguments) {
    // The same call is written by position, by name in another order, within an if and with an
    // expression. Half of 17 as an integer is 8, and a null note becomes "half", so m and s are
    // set anew each time to keep one round's results out of the next.
    for (const char* call : {"begin split(:n, :m, :s); end;", "call public.SPLIT(note => :s, half := :m, total => :n)",
                             "begin if :n > 0 then split(:n, :m, :s); end if; end;",
                             "begin null; call split(greatest(:n, 0)::int, :m, note => :s); end;"}) {
        set("m", KvxType::Number);
        set("s", KvxType::Varchar2);
        expectRuns({{call, ""}});
        EXPECT_EQ(valueOf("m") + valueOf("s") + output(), "8halfsplit 17") << call;
    }
    // Out arguments without a variable come back as a row: half of 4 and "a" with "b" added. A
    // bare function call gives its result, or nothing if it returns void.
    expectRuns({{"call split(4, null, 'a', 'b')", "2|ab"},
                {"begin ping; end;", ""},
                {"begin ping(); ping; end;", ""},
                {"begin abs(-:n); end;", "17"},
                {"begin missing(1); end;", "error 904"}});
    EXPECT_EQ(output(), "split 4, pong, pong, pong");
}

TEST_F(Block, CursorsOutliveTheTransactionThatOpenedThem) {
    for (const char* opening : {"begin open :c for select generate_series(1, 2); end;", "begin :c := listing(2); end;",
                                "declare t text := 'select 1 union all select 2'; begin open :c for execute t; end;",
                                "begin both_lists(:a, :c); end;", "begin null; both_lists(:a, :c); end;"}) {
        set("a", KvxType::Cursor);
        expectRuns({{opening, ""}});
        // Idle means that no transaction is open. An ordinary Postgres cursor closes with its
        // transaction, so the rows must remain readable in another way.
        EXPECT_EQ(state(), "idle") << opening;
        EXPECT_EQ(fetch(variables["c"].cursor), "1, 2") << opening;
    }
    // Cursors that are not bound to a variable, and selects without into, come back as results of
    // their own, in order.
    expectRuns({{"begin open :c for select 1; fetch :c into :n; close :c; end;", ""},
                {"call both_lists(null, null)", "1; 1, 2"},
                {"begin listing(3); end;", "1, 2, 3"},
                {"begin select 1; select 2, 3; end;", "1; 2|3"}});
}

// The outer query gives one cursor a row. Each is opened and read before the next outer row is
// fetched, so both statements must work side by side on one connection.
TEST_F(Block, ACursorColumnCanBeOpenedWhileItsQueryIsOpen) {
    ASSERT_EQ(execute("select listing(n) from generate_series(1, 2) n"), KvxStatus::Success);
    for (const char* expected : {"1", "1, 2"}) {
        ASSERT_EQ(KVXStmtFetch(error, statement), KvxStatus::Success);
        KvxStatement nested;
        ASSERT_EQ(KVXResultSetToStmt(error, connection, statement.row()[0].bytes, nested), KvxStatus::Success)
            << errorText();
        EXPECT_EQ(fetch(nested), expected);
    }
    // Releasing the outer statement must also end the transaction that its query held open.
    statement = {};
    EXPECT_EQ(state(), "idle");
}

} // namespace
} // namespace qorbel::test
