// What the call interface promises on every database.

#include "kvx/own_statements.h"
#include "support/client.h"
#include "support/folder.h"
#include "support/postgres.h"

#include <gmock/gmock.h>

#include <thread>

namespace qorbel {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using enum KvxType;

// Marks a statement as the interpreter's own, which the driver treats differently from the same
// text typed by a user.
constexpr KvxOrigin kOwn = KvxOrigin::Interpreter;

// Returns the start of a statement, not a whole one: a table c with the numbers from 1 to last, to
// which the caller adds a query or an insert.
std::string counting(int last) {
    return "with recursive c(n) as (select 1 union all select n + 1 from c where n < " + std::to_string(last) + ") ";
}

class AnyDriver : public testing::TestWithParam<std::string> {
protected:
    // The table is committed at once, so that a rollback in a test does not remove it and other
    // sessions can see it.
    AnyDriver() {
        client.run("create table bin(id integer primary key, label varchar(4))");
        client.run("commit");
    }

    std::string logon() {
        if (GetParam() == "sqlite")
            return "/@" + folder_.path("stock.db");
        // The server is made on the first call and kept, so later logons reach the same database
        // as the first.
        return (server_ ? *server_ : server_.emplace()).logon();
    }

    std::string ids() { return client.run("select id from bin order by id"); }
    // A second session sees only what has been committed, which tells pending changes from
    // permanent ones.
    std::string committedIds() { return test::Client(logon()).run("select id from bin order by id"); }

private:
    test::TempFolder folder_;
    std::optional<test::PostgresDatabase> server_;

protected:
    // Must stay the last member: its initializer calls logon(), which uses the folder and the
    // server declared above.
    test::Client client{logon()};
};

INSTANTIATE_TEST_SUITE_P(, AnyDriver, testing::Values("sqlite", "postgres"),
                         [](const auto& info) { return info.param; });

TEST_P(AnyDriver, ChangesWaitForCommitAndAFailureUndoesOnlyItself) {
    client.run("insert into bin values (1, 'a'), (2, 'b')");
    EXPECT_EQ(client.statement.rowCount(), 2);
    // Row 3 is valid but goes with the failed statement, while rows 1 and 2 from the statement
    // before stay pending.
    EXPECT_EQ(client.run("insert into bin values (3, 'c'), (1, 'again')").substr(0, 5), "error");
    EXPECT_EQ(client.codes().size(), 1);
    EXPECT_EQ(committedIds(), "");
    EXPECT_EQ(KVXTransCommit(client.error, client.connection), KvxStatus::Success);
    EXPECT_EQ(committedIds(), "1, 2");

    client.run("drop table bin");
    // Dropping a table belongs to the transaction like any other change, so the rollback brings
    // back the table and its rows.
    EXPECT_EQ(KVXTransRollback(client.error, client.connection), KvxStatus::Success);
    EXPECT_EQ(ids(), "1, 2");
    for (const char* sql : {"commit", "rollback"})
        EXPECT_EQ(client.run(sql), "") << sql << " with nothing pending";
}

TEST_P(AnyDriver, SavepointsSurviveFailuresAndNeverCommit) {
    // The last statement fails on purpose. PostgreSQL by itself would refuse further work in the
    // transaction until a rollback, but here the savepoints must still be usable.
    for (const char* sql : {"savepoint first", "insert into bin values (1, 'a')", "savepoint second",
                            "insert into bin values (2, 'b')", "select * from nowhere"})
        client.run(sql);
    EXPECT_EQ(client.run("rollback to second"), "");
    EXPECT_EQ(client.run("release first"), "");
    EXPECT_EQ(ids(), "1");
    // In SQLite, releasing the outermost savepoint commits if no transaction was begun around it.
    // Row 1 must still be pending here.
    EXPECT_EQ(committedIds(), "");
}

TEST_P(AnyDriver, OnlyAnOrderlyEndCommits) {
    // This client goes away without KVXSessionEnd, so its row is lost. The session ended properly
    // below keeps row 2.
    test::Client(logon()).run("insert into bin values (1, 'a')");
    client.run("insert into bin values (2, 'b')");
    EXPECT_EQ(KVXSessionEnd(client.error, client.connection), KvxStatus::Success);
    EXPECT_EQ(committedIds(), "2");
    EXPECT_EQ(ids(), "error 1012");
}

TEST_P(AnyDriver, AFailedCommitIsReturned) {
    // A deferred key is checked only at the commit, so the insert itself succeeds and the failure
    // comes from the commit that follows it.
    client.run("create table part(bin integer references bin deferrable initially deferred)");
    client.run("commit");
    EXPECT_EQ(client.execute("insert into part values (7)", KvxExecuteMode::CommitOnSuccess), KvxStatus::Error);
    EXPECT_EQ(client.run("select count(*) from part"), "0");

    EXPECT_EQ(client.run("insert into part values (7)"), "");
    EXPECT_EQ(KVXSessionEnd(client.error, client.connection), KvxStatus::Error);
    // Ending the session tries to commit and fails. The caller gets both the cause and the news
    // that the transaction was rolled back.
    EXPECT_THAT(client.codes(), ElementsAre(kvn::kForeignKeyViolated, kvn::kTransactionRolledBack));
}

TEST_P(AnyDriver, AReaderHoldsNoLock) {
    client.set("n", Number);
    // A failed insert, a query and a block that only reads: none of them may leave a transaction
    // open.
    for (const char* sql : {"insert into bin values (1, 'a'), (1, 'b')", "select * from bin",
                            "begin select count(*) into :n from bin; end;"})
        client.run(sql);
    client.statement = {};
    // Another session could not drop the table while this one held a lock on it. VACUUM then
    // confirms the same from this side, as it refuses to run inside a transaction.
    EXPECT_EQ(test::Client(logon()).execute("drop table bin", KvxExecuteMode::CommitOnSuccess), KvxStatus::Success);
    EXPECT_EQ(client.run("vacuum"), "");
}

TEST_P(AnyDriver, NeverRunsPartOfAText) {
    client.run("insert into bin values (1, 'a')");
    EXPECT_EQ(client.run("delete from bin; select 1"), "error 911");
    // Offsets count from zero, so 17 is the "s" of the second statement, behind the semicolon and
    // the blank.
    EXPECT_EQ(client.error.offset, 17);
    // The zero byte is part of the text. If the text were cut there, the condition would be lost
    // and all rows deleted.
    EXPECT_EQ(client.run(std::string("delete from bin") + '\0' + " where id = 2"), "error 900");
    EXPECT_EQ(client.run("delete from bin where :unbound is null"), "error 1008");
    EXPECT_EQ(client.execute("delete from bin", KvxExecuteMode::DescribeOnly), KvxStatus::Success);
    // The row is still there after the four attempts above. A semicolon followed only by a comment
    // does not count as a second statement.
    EXPECT_EQ(client.run("select id from bin; -- that is all"), "1");
}

TEST_P(AnyDriver, LocatesErrorsInTheTextAsTyped) {
    client.set("long_name", Number, "1");
    // The error is expected exactly where the second part begins. The offset counts bytes of the
    // text as typed, so "größe" counts as seven, and a placeholder counts with its full name
    // whatever the database receives in its place.
    const struct {
        std::string_view before;
        std::string_view rest;
        int code;
    } cases[] = {
        {"select 'größe', :long_name from ", "nowhere", kvn::kNoSuchTable},
        {"select :long_name, ", "missing from bin", kvn::kUnknownIdentifier},
        {"select 1\nfrom bin ", ") x", kvn::kSyntaxError},
        {"begin null; :long_name := 1 + ", "missing; end;", kvn::kUnknownIdentifier},
        {"begin select 1 into :long_name from ", "nowhere; end;", kvn::kNoSuchTable},
    };
    for (const auto& [before, rest, code] : cases) {
        EXPECT_EQ(client.execute(std::string(before).append(rest)), KvxStatus::Error) << before;
        EXPECT_EQ(client.error.code(), code) << before;
        EXPECT_EQ(client.error.offset, before.size()) << before;
    }
    EXPECT_THAT(client.error.records.at(0).text, testing::StartsWith("KVN-00942: "));
}

TEST_P(AnyDriver, BoundValuesNeverBecomeSql) {
    // The number is 2^53 + 1, the first whole number a double cannot hold, so a detour through
    // floating point would show.
    client.set("id#", Number, "9007199254740993");
    client.set("text", Varchar2, "'); drop table bin; --");
    client.set("empty", Varchar2, "");
    client.set("nothing", Varchar2);
    EXPECT_EQ(client.run("select :id#, :text, :empty, :nothing, :ID# + 1"),
              "9007199254740993|'); drop table bin; --||<null>|9007199254740994");
    // :ID# is the same variable as :id#, so it is listed once. The result above also keeps an
    // empty text apart from null.
    EXPECT_THAT(client.statement.placeholders(), ElementsAre("id#", "text", "empty", "nothing"));
}

TEST_P(AnyDriver, RowsOfOtherStatementsAreImplicitResults) {
    EXPECT_EQ(client.run("with n(v) as (values (5), (6)) insert into bin select v, 'x' from n returning id"), "5, 6");
    EXPECT_EQ(client.statement.function(), KvxFunction::Insert);
    EXPECT_EQ(client.statement.rowCount(), 2);
    // A block may return several results. They are separated by semicolons here, with bars between
    // the columns.
    EXPECT_EQ(client.run("begin select min(id) from bin; values (1, 2); end;"), "5; 1|2");

    // The rows it returns are not fetched before the check, and the deletion must be committed all
    // the same.
    EXPECT_EQ(client.execute("delete from bin where id = 5 returning id", KvxExecuteMode::CommitOnSuccess),
              KvxStatus::Success);
    EXPECT_EQ(committedIds(), "6");
}

TEST_P(AnyDriver, UndeclaredTextIsSizedByItsFirstRowsAndArrivesWhole) {
    const std::string large(1 << 20, 'x');
    client.set("large", Varchar2, large.c_str());
    // The long text comes in row 1001, after the rows that decide the size. Row 1000 still counts,
    // and its three wide characters take two columns each, which makes 6. The second column gets 7
    // from its heading.
    client.execute(counting(1001) + "select case n when 1001 then :large when 1000 then '日本語' else 'ab' end as t, "
                                    "'a' || '' as heading from c");
    EXPECT_EQ(client.statement.columns()[0].size, 6);
    EXPECT_EQ(client.statement.columns()[1].size, 7);
    EXPECT_TRUE(client.fetch(client.statement).ends_with("日本語|a, " + large + "|a"));
    EXPECT_EQ(client.statement.rowCount(), 1001);
}

TEST_P(AnyDriver, DatesFollowTheSessionFormat) {
    client.run("create table day(d date)");
    client.run("insert into day values ('2031-02-03'), (null)");
    EXPECT_EQ(client.run("select d from day"), "2031-02-03, <null>");
    EXPECT_EQ(client.statement.columns()[0].size, 10);

    EXPECT_EQ(client.run("alter session set nls_date_format = 'DD.MM.YY' nls_length_semantics = char"), "");
    // The statement fails as a whole: the valid format before the unknown setting is not applied,
    // as the query further down shows.
    EXPECT_EQ(client.run("alter session set nls_date_format = 'YYYY' colour = red"), "error 3001");
    EXPECT_EQ(client.run("alter session set nls_date_format = 'nonsense'"), "error 1821");
    EXPECT_EQ(client.run("select d from day"), "03.02.31, <null>");
    // The size follows the format in force, 8 for DD.MM.YY after 10 for the ISO form.
    EXPECT_EQ(client.statement.columns()[0].size, 8);
    EXPECT_TRUE(client.connection.language().charSemantics);
}

TEST_P(AnyDriver, ABlockAssignsItsVariables) {
    const KvxVariable& n = client.set("n", Number);
    const KvxVariable& wide = client.set("wide", Number);
    KvxVariable& code = client.set("code", Char);
    // The length counts characters, so "äö" is filled up with two blanks although it already takes
    // four bytes.
    code.maxChars = 4;
    // The steps see each other's assignments: :n becomes 41, the row gets 42, and that id comes
    // back into :n. The 38 digits of :wide would not fit a 64-bit integer or a double.
    EXPECT_EQ(client.run("begin :n := 40 + 1; :wide := 12345678901234567890123456789012345678;"
                         "insert into bin values (:n + 1, 'äö') returning id, label into :n, :code; end;"),
              "");
    EXPECT_EQ(n.value, "42");
    EXPECT_EQ(wide.value, "12345678901234567890123456789012345678");
    EXPECT_EQ(code.value, "äö  ");
    // However the value is written or computed, the variable holds it in one form without needless
    // zeros.
    for (const std::string spelling : {"1.50", "15e-1", "3 / 2.0", "'01.5'"}) {
        client.run("begin :n := " + spelling + "; end;");
        EXPECT_EQ(client.run("select 'is ' || :n"), "is 1.5") << spelling;
    }
    client.run("begin :n := null; end;");
    EXPECT_TRUE(n.isNull);
}

TEST_P(AnyDriver, AFailedBlockIsUndoneAsAWhole) {
    const KvxVariable& n = client.set("n", Number, "1");
    // "äö" has two characters but four bytes, so it does not fit.
    client.set("text", Varchar2).maxBytes = 3;
    const std::pair<std::string, std::string> cases[] = {
        {":text := 'äö'", "error 6502"},
        {":n := 'many'", "error 6502"},
        {"open :n for select 1", "error 6502"},
        {"select id into :n from bin where id < 0", "error 1403"},
        {"select 1 into :n union all select 2", "error 1422"},
        {"select 1, 2 into :n", "error 947"},
        {"savepoint inner_one; rollback to inner_one; delete from nowhere", "error 942"},
    };
    // The cases run twice, without and with a row pending from before the block. The undo must
    // stop at the start of the block and leave that row alone.
    for (const std::string pending : {"", "1"}) {
        if (!pending.empty())
            client.run("insert into bin values (1, 'a')");
        for (const auto& [step, result] : cases) {
            // The insert and the assignment come before the failing step, so there is something to
            // undo both in the table and in the variable.
            EXPECT_EQ(client.run("begin insert into bin values (2, 'b'); :n := 2; " + step + "; end;"), result) << step;
            EXPECT_EQ(ids(), pending) << step;
            EXPECT_EQ(n.value, "1") << step;
        }
    }
}

TEST_P(AnyDriver, ABlockMayShapeTheTransaction) {
    // The commit inside the block cannot be undone. The failing drop takes back only what came
    // after it, so row 1 stays and row 2 goes.
    client.run("begin insert into bin values (1, 'a'); commit; insert into bin values (2, 'b'); drop table no; end;");
    EXPECT_EQ(committedIds() + "/" + ids(), "1/1");

    client.run("insert into bin values (3, 'c')");
    client.run("begin savepoint s; insert into bin values (4, 'd'); end;");
    // The savepoint set by the block before is still known here. Going back to it removes rows 4
    // and 5 but keeps row 3, which is older.
    EXPECT_EQ(client.run("begin insert into bin values (5, 'e'); rollback to s; delete from bin where id = 1; end;"),
              "");
    EXPECT_EQ(ids(), "3");
}

TEST_P(AnyDriver, ACursorKeepsTheRowsOfItsOpening) {
    KvxVariable& cursor = client.set("c", Cursor);
    client.run(counting(1500) + "insert into bin select n, 'x' from c");
    client.run("begin open :c for select id from bin order by id; end;");
    // The rows come from the moment of opening, so neither deleting them, dropping the table nor
    // committing may change what the cursor returns.
    for (const char* sql : {"delete from bin", "drop table bin", "commit"})
        EXPECT_EQ(client.run(sql), "") << sql;
    // Nothing is running, so the break must have no effect and must not cut short the fetch that
    // follows.
    KVXBreak(client.connection);
    EXPECT_TRUE(client.fetch(cursor.cursor).ends_with("1499, 1500"));

    client.run("begin open :c for select 1; end;");
    KVXServerDetach(client.error, client.connection);
    // Detaching from the server also ends the cursor, which reports an error instead of returning
    // its row.
    EXPECT_EQ(client.fetch(cursor.cursor), "error 1001");
}

TEST_P(AnyDriver, ABreakStopsAQueryAndTheSessionGoesOn) {
    client.run("insert into bin values (1, 'a')");
    {
        // One break could come before the query has started, so it is repeated every 50
        // milliseconds. Leaving the block stops and joins the thread, so that no late break hits
        // the next query.
        const std::jthread breaker([&](const std::stop_token& stop) {
            for (; !stop.stop_requested(); std::this_thread::sleep_for(std::chrono::milliseconds(50)))
                KVXBreak(client.connection);
        });
        client.execute(counting(2000000000) + "select count(*) from c");
    }
    // Several breaks may arrive, but the query reports one cancellation.
    EXPECT_THAT(client.codes(), ElementsAre(kvn::kCancelled));
    // The count is 5000 times the rows of bin, so it also shows that the pending row survived the
    // break.
    EXPECT_EQ(client.run(counting(5000) + "select count(*) from c, bin"), "5000");
}

TEST_P(AnyDriver, KeepsServerOutputWhileItIsEnabled) {
    const std::string block = "begin dbms_output.put_line('one'); dbms_output.put_line(null); "
                              "dbms_output.put_line(6 * 7); drop table nowhere; end;";
    // What the block ends with, and then the output.
    const auto outputAfter = [&](const std::string& setting) {
        // Goes in as the interpreter's own statement, while the block runs as the user's.
        client.run(setting, kOwn);
        const std::string ending = client.run(block);
        return ending + " | " + client.output();
    };
    // The block fails at its last step, yet the lines it printed before are kept. Printing null
    // gives an empty line.
    EXPECT_EQ(outputAfter(own::fill(own::kEnableOutput, {"NULL"})), "error 942 | one, , 42");
    // The line that passes the limit fails the block, and the lines before it are kept.
    EXPECT_EQ(outputAfter(own::fill(own::kEnableOutput, {"4"})), "error 20027 | one, ");
    EXPECT_EQ(outputAfter(std::string(own::kDisableOutput)), "error 942 | ");
}

TEST_P(AnyDriver, AnswersTheInterpreterButNotAUserWhoTypesTheSame) {
    client.set("1", Varchar2, "ARCH% L%");
    // The pattern in variable 1 picks the topic. The same text without the origin goes to the
    // database as a plain query and fails on a table that does not exist.
    EXPECT_THAT(client.run(own::kHelp, kOwn), HasSubstr("ARCHIVE LOG"));
    EXPECT_EQ(client.run(own::kHelp), "error 942");
    EXPECT_EQ(client.run(own::kSetModule, kOwn), "");
    EXPECT_EQ(client.run(own::kProductProfile, kOwn), "");
    EXPECT_EQ(client.run(own::fill(own::kShowRecycleBin, {""}), kOwn), "");
    EXPECT_EQ(client.run(own::fill(own::kXquery, {"1", ""}), kOwn), "error 3001");
    EXPECT_EQ(client.run(own::fill(own::kSetFlagger, {"Entry"}), kOwn), "error 3001");

    client.set("order", Varchar2, "ab").maxBytes = 20;
    // "order" is a reserved word in SQL, yet it works as the name of a variable. The column takes
    // its size from the variable's limit of 20, not from the two characters of its value.
    EXPECT_EQ(client.run(own::fill(own::kPrintVariable, {"order", "ORDER"}), kOwn), "ab");
    EXPECT_EQ(client.statement.columns()[0].name, "ORDER");
    EXPECT_EQ(client.statement.columns()[0].size, 20);
}

TEST_P(AnyDriver, ExplainsAStatementWithoutRunningIt) {
    client.run("insert into bin values (1, 'a')");
    client.set("1", Varchar2, "PLAN1");
    // :x has no value, which is no obstacle because the statement is only explained.
    EXPECT_EQ(client.run(own::fill(own::kExplainPlan, {"PLAN1", "delete from bin where id > 0 or label = :x"}), kOwn),
              "");
    EXPECT_THAT(client.run(own::kDisplayPlan, kOwn), HasSubstr("bin"));
    client.run(own::kDeletePlan, kOwn);
    EXPECT_EQ(client.run(own::kDisplayPlan, kOwn), "");
    // The row is still there and still pending, so explaining neither ran the delete nor committed
    // the transaction.
    EXPECT_EQ(ids() + "/" + committedIds(), "1/");
}

} // namespace
} // namespace qorbel
