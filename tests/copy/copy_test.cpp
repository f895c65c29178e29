// COPY between real databases: the values that arrive, and what a failure leaves behind.
#include "support/both_databases.h"
#include "support/program.h"

#include <gmock/gmock.h>

#include <csignal>
#include <future>
#include <thread>

namespace qorbel::test {
namespace {

using testing::AllOf;
using testing::AnyOf;
using testing::ContainsRegex;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

/// A query for the numbers `i` from 1 to `limit`.
std::string counting(long limit, const std::string& selectList = "i") {
    return "with recursive n(i) as (select 1 union all select i + 1 from n where i < " + std::to_string(limit) +
           ") select " + selectList + " from n";
}

/// An empty database, and a session on it.
struct Site {
    // Any kind but "postgres" gives an SQLite file in the site's own folder. Headings, feedback
    // and tabs are turned off so that tests can compare results as exact text.
    explicit Site(const std::string& kind) {
        if (kind == "postgres")
            postgres.emplace();
        session.run("set feedback off pagesize 0 linesize 300 tab off\nconnect " + logon());
    }

    std::string logon() const { return postgres ? postgres->logon() : "/@" + folder.path("site.db"); }

    /// The output, without the blanks that align it.
    std::string run(const std::string& text) {
        // Drops blanks at the start of a line and shortens each run of them to one, so an aligned
        // "     5" becomes "5". A stored value with several blanks in a row is shortened too and
        // cannot be checked this way.
        std::string output;
        for (const char byte : session.run(text)) {
            if (byte != ' ' || !(output.empty() || output.back() == ' ' || output.back() == '\n'))
                output += byte;
        }
        return output;
    }

    std::string copyTo(const Site& other, const std::string& rest) {
        return run("copy to " + other.logon() + " " + rest);
    }

    // Gives one name per line in sorted order, so that a comparison with the full list also shows
    // whether a copy left a table behind.
    std::string tables() {
        return run(postgres ? "select tablename from pg_tables where schemaname = 'public' order by 1;"
                            : "select lower(name) from sqlite_schema where type = 'table' order by 1;");
    }

    // Declared before the session and therefore destroyed after it: the file or server is still
    // there while the session closes.
    TempFolder folder;
    std::optional<PostgresDatabase> postgres;
    TestSession session;
};

// Runs each test for every pair of databases, a pair of the same kind included. The two sites are
// separate databases even then.
class Direction : public testing::TestWithParam<std::tuple<std::string, std::string>> {
protected:
    Site from{std::get<0>(GetParam())};
    Site to{std::get<1>(GetParam())};
};

INSTANTIATE_TEST_SUITE_P(, Direction, testing::Combine(kBothDatabases, kBothDatabases), [](const auto& direction) {
    return std::get<0>(direction.param) + "_to_" + std::get<1>(direction.param);
});

TEST_P(Direction, ValuesComeBackEqualInSmallBatchesAndLarge) {
    const auto binary = [&](const std::string& hex) { return from.postgres ? "'\\x" + hex + "'" : "x'" + hex + "'"; };
    // Both expressions give the same text, 200000 zeros, since each of the 100000 zero bytes
    // becomes two hex digits.
    const std::string longText = from.postgres ? "repeat('0', 200000)" : "hex(zeroblob(100000))";
    // The name of the first column holds a quote, a bracket and a blank, so it arrives intact only
    // if each statement that the copy builds quotes it.
    const std::string columns = R"(("a"") b" bigint not null, d numeric(12,4), f double precision, day date, )"
                                "at timestamp, t text, b " +
                                std::string(from.postgres ? "bytea" : "blob") + ");\n";
    // The rows collect values that are easily changed on the way: the largest bigint,
    // microseconds, empty text beside null, digits with leading zeros, binary with a zero byte,
    // and the \N and \. that have a meaning of their own in the data of PostgreSQL's COPY.
    const std::string rows[] = {
        "9223372036854775807, -0.0625, 0.1, '2031-02-28', '2031-02-28 01:02:03.456789', '', " + binary(""),
        "1, null, null, null, null, null, null",
        "2, 5, 1.2345678901234567e300, null, null, '007', " + binary("005c0aff"),
        "3, 0, -2, null, null, '\\N\t\\.\n雪é', null",
        "4, 0, 0, null, null, " + longText + ", null",
    };
    from.run("create table odd " + columns + "create table again " + columns);
    for (const std::string& row : rows)
        ASSERT_EQ(from.run("insert into odd values (" + row + ");"), "");
    // With 3 rows to a batch the 125 rows need 42 batches; with 200 they fit in one.
    for (const std::string size : {"3", "200"}) {
        from.run("set arraysize " + size + "\ndelete from again;");
        // Joining the five rows with themselves twice gives 5 * 5 * 5 = 125, with every original
        // row repeated 25 times.
        EXPECT_THAT(from.copyTo(to, "replace there using select a.* from odd a, odd b, odd c"),
                    HasSubstr("Committed 125 rows"));
        EXPECT_THAT(from.run("copy from " + to.logon() + " insert again using select * from there"),
                    HasSubstr("Committed 125 rows"));
        // INTERSECT drops duplicates and treats nulls as equal, so 5 means that each original row
        // has an equal one among the 125 that made the journey there and back.
        EXPECT_EQ(from.run("select count(*) from (select * from odd intersect select * from again) x;"), "5\n");
    }
    // The copy must have carried NOT NULL over to the new table: a row without the first column is
    // refused.
    EXPECT_THAT(to.run("insert into there (d) values (1);"), HasSubstr("KVN-01400"));
}

class Destination : public testing::TestWithParam<std::string> {
protected:
    // Leaves one committed row, 0, and a check that refuses 35. Copying the numbers up to 40 thus
    // fails in the destination, while the query in "failing" breaks in the source, where a lone
    // brace is not valid JSON.
    Destination() { to.run("create table crate (i integer check (i <> 35));\ninsert into crate values (0);\ncommit;"); }

    /// The rows of a query that fails at the 35th.
    const std::string failing = counting(40, "case when i = 35 then json('{') else i end as i");
    Site from{"sqlite"};
    Site to{GetParam()};
};

INSTANTIATE_TEST_SUITE_P(, Destination, kBothDatabases, databaseName);

TEST_P(Destination, AFailureKeepsOnlyWhatCopycommitHasCommitted) {
    EXPECT_THAT(from.copyTo(to, "insert crate using " + counting(40)),
                AllOf(HasSubstr("with 0 rows"), HasSubstr("2290")));
    // The one row is the 0 from the constructor; the 34 good rows before the failure are gone.
    EXPECT_EQ(to.run("select count(*) from crate;"), "1\n");
    // A commit after every second batch of 10 keeps rows 1 to 20. Row 35 is in the fourth batch,
    // so 21 to 30 go with it, which leaves 1 + 20 = 21 rows.
    from.run("set arraysize 10 copycommit 2");
    EXPECT_THAT(from.copyTo(to, "insert crate using " + counting(40)), HasSubstr("with 20 rows committed"));
    EXPECT_EQ(to.run("select count(*) from crate;"), "21\n");
    // Batches large enough to travel together until a commit.
    from.run("set arraysize 60");
    // The value 35 comes at i = 150, in the third batch of 60. The first two batches are
    // committed, so the table grows from 21 to 21 + 120 = 141 rows.
    EXPECT_THAT(from.copyTo(to, "insert crate using " + counting(400, "i - 115 as i")),
                AllOf(HasSubstr("with 120 rows committed"), HasSubstr("2290")));
    EXPECT_EQ(to.run("select count(*) from crate;"), "141\n");
}

TEST_P(Destination, AFailureCountsOneRowInTheSingular) {
    // Row 1 goes in and row 2 becomes 35, which the check refuses, so exactly one row comes before
    // the failure.
    const std::string secondFails = counting(2, "case when i = 2 then 35 else i end as i");
    from.run("set arraysize 1 copycommit 1");
    EXPECT_THAT(from.copyTo(to, "insert crate using " + secondFails),
                HasSubstr("The copy has stopped, with 1 row committed in CRATE.\n"));
    // Here the destination is the session's own connection. The row before the failure is not
    // taken back but waits in the open transaction, where the user decides about it.
    to.run("set arraysize 1 copycommit 0");
    EXPECT_THAT(to.run("copy from " + from.logon() + " insert crate using " + secondFails),
                HasSubstr("with 0 rows committed in CRATE.\n1 more row waits there for a COMMIT or a ROLLBACK.\n"));
}

TEST_P(Destination, AFailureLeavesTheOldTableAndNoNewOneButThatOfAppend) {
    // Whether batches are committed or not, a failed REPLACE or CREATE must not show a half-filled
    // table: crate keeps its row and fresh does not exist.
    for (const std::string commits : {"0", "1"}) {
        from.run("set copycommit " + commits);
        for (const std::string target : {"replace crate", "create fresh"})
            EXPECT_THAT(from.copyTo(to, target + " using " + failing),
                        AllOf(HasSubstr("with 0 rows"), HasSubstr("JSON")));
        EXPECT_EQ(to.tables(), "crate\n");
        EXPECT_EQ(to.run("select * from crate;"), "0\n");
    }
    // APPEND creates the missing table and leaves it there, empty, when the rows fail.
    from.run("set copycommit 0");
    from.copyTo(to, "append fresh using " + failing);
    EXPECT_EQ(to.run("select count(*) from fresh;"), "0\n");
}

TEST_P(Destination, AFailureNeitherCommitsNorUndoesTheSessionsOwnWork) {
    // The update stays uncommitted throughout, so the final rollback shows whether one of the
    // failed copies committed it along the way.
    to.run("update crate set i = 7;\nset arraysize 17");
    to.run("copy from " + from.logon() + " replace crate using " + failing);
    EXPECT_EQ(to.tables(), "crate\n");
    // With batches of 17, rows 1 to 34 fill two batches and the third one fails on 35. The 34 rows
    // wait beside the updated 7, hence a count of 35 and a minimum of 1, and the rollback brings
    // back the 0.
    EXPECT_THAT(to.run("copy from " + from.logon() + " insert crate using " + counting(40)), HasSubstr("34 more rows"));
    EXPECT_EQ(to.run("select count(*), min(i) from crate;\nrollback;\nselect * from crate;"), "35 1\n0\n");
}

TEST_P(Destination, ATableIsReplacedOrDoubledFromItselfWithWorkPending) {
    // The table is source and destination at once: over a second logon as the destination, through
    // $HOST0, and over a second logon as the source.
    for (const std::string& side : {"to " + to.logon(), std::string("to $HOST0"), "from " + to.logon()}) {
        to.run("delete from crate;\ninsert into crate select i + 100 from (" + counting(1500) + ") x;");
        // With FROM the query runs on another connection, which sees committed rows and not the
        // work pending here.
        if (side.starts_with("from"))
            to.run("commit;");
        // The replace leaves 1500 rows, and the insert must add just those 1500 and not go on to
        // read the rows it is adding itself.
        to.run("set copycommit 9\ncopy " + side + " replace crate using select * from crate\n" + "copy " + side +
               " insert crate using select * from crate");
        // The rollback comes first, so that the 3000 rows counted are committed ones.
        EXPECT_EQ(to.run("rollback;\nselect count(*) from crate;"), "3000\n") << side;
    }
}

TEST_P(Destination, ReplaceSparesTheRowsOfATableThatRefersToTheOldOne) {
    // Deleting from shelf would take the row of box along because of the cascade. The replace
    // therefore has to fail and leave both tables with their rows.
    to.run("create table shelf (i integer primary key);\ncreate table box (i integer references shelf on delete "
           "cascade);\n"
           "insert into shelf values (1);\ninsert into box values (1);\ncommit;");
    EXPECT_THAT(from.copyTo(to, "replace shelf using select 2 as i"), HasSubstr("KVN-"));
    EXPECT_EQ(to.run("select * from shelf, box;"), "1 1\n");
    EXPECT_EQ(to.tables(), "box\ncrate\nshelf\n");
}

TEST_P(Destination, AnInterruptStopsAnEndlessCopy) {
    // Each batch of 30 is committed at once, so that the other session can see from outside that
    // the copy is under way.
    from.run("set copycommit 1 arraysize 30");
    to.run("create table endless (i integer);\ncommit;");
    std::future<std::string> output = std::async(
        std::launch::async, [&] { return from.copyTo(to, "insert endless using " + counting(1'000'000'000'000)); });
    // Waits for the first committed row, but also stops if the copy ends by itself, so that an
    // early failure cannot keep the loop running forever.
    while (to.run("select 'some' from endless limit 1;") != "some\n" &&
           output.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) {
    }
    // Called from this thread while the copy is busy in the other one.
    szolmCancel(from.session.handle());
    const std::string said = output.get();
    // Builds the words that the report should hold, such as "with 90 rows", from the rows really
    // stored. The line end that follows them in the output is cut off before the comparison.
    const std::string stored = to.run("select 'with ' || count(*) || ' rows' from endless;");
    EXPECT_THAT(said, AllOf(HasSubstr(stored.substr(0, stored.size() - 1)), HasSubstr("KVN-01013")));
}

TEST_P(Destination, TheSpareTableOfAKilledReplaceGoesWithTheProgramOrWithTheNextCopy) {
    const auto hasSpare = [&] { return to.tables().find("qorbel_copy_") != std::string::npos; };
    // SIGKILL comes last because its spare table stays behind, and hasSpare would then be true
    // from the start for any signal after it.
    for (const int signal : {SIGTERM, SIGHUP, SIGKILL}) {
        Terminal program({.arguments = {"-S", "-L", from.logon()}});
        // The rows of a replace first go into a spare table, and committing every batch makes that
        // table visible to the other session.
        program.type("set arraysize 100 copycommit 1\ncopy to " + to.logon() + " replace crate using " +
                     counting(1'000'000'000'000) + "\n");
        const auto patience = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!hasSpare() && std::chrono::steady_clock::now() < patience)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(hasSpare()) << program.screen();
        kill(program.pid(), signal);
        // For SIGTERM, for example, this is 128 + 15 = 143.
        EXPECT_EQ(program.waitForExit(), 128 + signal);
        EXPECT_EQ(to.run("select * from crate;"), "0\n");
        // SIGTERM and SIGHUP leave the program time to drop its table. SIGKILL cannot be caught,
        // so there the table must still exist.
        EXPECT_EQ(hasSpare(), signal == SIGKILL) << signal;
    }
    // The next replace drops the leftover before it touches the real table. The name is given in
    // capitals here, yet it has to find the spare table of a copy to crate.
    EXPECT_THAT(from.copyTo(to, "replace CRATE using select 5 as i"),
                ContainsRegex("^Dropped the table qorbel_copy_[0-9a-f]{16}, which an unfinished copy to CRATE left "
                              "behind.\nDropped the table CRATE.\nCreated the table CRATE.\n"));
    EXPECT_EQ(to.tables(), "crate\n");
    EXPECT_EQ(to.run("select * from crate;"), "5\n");
}

TEST_P(Destination, AnotherCopyToTheTableLeavesTheSpareTableOfARunningReplaceAlone) {
    // Gives an empty text while there is no spare table, and otherwise its number of rows with a
    // line end. The substr cuts the line end off the name, which assumes that a single spare table
    // exists.
    const auto spareRows = [&] {
        const std::string names =
            to.run(to.postgres ? "select tablename from pg_tables where tablename like 'qorbel_copy_%';"
                               : "select name from sqlite_schema where name like 'qorbel_copy_%';");
        return names.empty() ? std::string()
                             : to.run("select count(*) from " + names.substr(0, names.size() - 1) + ";");
    };
    Terminal program({.arguments = {"-S", "-L", from.logon()}});
    program.type("set arraysize 100 copycommit 1\ncopy to " + to.logon() + " replace crate using " +
                 counting(1'000'000'000'000) + "\n");
    const auto patience = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (spareRows().empty() && std::chrono::steady_clock::now() < patience)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_NE(spareRows(), "") << program.screen();

    // SQLite may keep a copy that only adds rows waiting for the lock until it gives up.
    EXPECT_THAT(
        from.copyTo(to, "replace CRATE using select 5 as i"),
        AllOf(HasSubstr("KVN-00054: the table qorbel_copy_"), HasSubstr("still running"), Not(HasSubstr("Dropped"))));
    // Both outcomes are allowed, since an SQLite destination may stay locked by the running copy.
    for (const std::string mode : {"append", "insert"})
        EXPECT_THAT(from.copyTo(to, mode + " crate using select 7 as i"),
                    AnyOf(HasSubstr("Committed 1 row in CRATE"), HasSubstr("database is locked")))
            << mode;
    // A changed row count proves that the running copy kept its table and still writes to it. The
    // loop gets 20 seconds more than the first wait.
    const std::string before = spareRows();
    while (spareRows() == before && std::chrono::steady_clock::now() < patience + std::chrono::seconds(20))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_NE(spareRows(), before) << "the running copy has not gone on";

    // The byte 3 is what Ctrl-C sends, so this interrupts the copy as a user at the terminal
    // would.
    program.type("\x03");
    program.waitFor("KVN-01013");
    program.type("exit\n");
    program.waitForExit();
    EXPECT_THAT(program.screen(), Not(HasSubstr("KVN-00942")));
    EXPECT_EQ(to.tables(), "crate\n");
    // The smallest value is asked for because the append and the insert may have added rows with
    // 7; the 0 shows that the old table was not replaced.
    EXPECT_THAT(to.run("select min(i) from crate;"), "0\n");
}

TEST(Copy, EveryRoadIntoPostgresqlStoresTheSameValues) {
    Site from("postgres");
    Site to("postgres");
    // Texts of escapes, tabs, line ends, "\N" and "\." among plain and multibyte letters, long enough to cross the
    // parts in which COPY's data is sent; and NULLs in every column.
    const std::string randomText = "(select string_agg(substr(E'ab\\\\\\t\\n\\r N.\\u00e9\\u96ea ', "
                                   "(random() * 13)::int + 1, 1), '') from generate_series(0, (random() * random() * "
                                   "400)::int) where i > 0)";
    // Turns about a tenth of the values into nulls.
    const auto orNull = [](const std::string& value) {
        return "case when random() < 0.1 then null else " + value + " end";
    };
    // The seed has to be set on the same connection as the calls of random(), so both go in one
    // request. That makes the table repeatable, and a failure can be reproduced.
    from.postgres->run("select setseed(0.19); create table mixed as select i, " + orNull(randomText) + " as t, " +
                       orNull("left(" + randomText + ", 20)") + "::varchar(20) as v, " +
                       orNull("left(" + randomText + ", 4)") + "::char(4) as c, " +
                       orNull("round((random() - 0.5) * 1e9)::numeric / 1000") + "::numeric(12,3) as n, " +
                       orNull("(random() - 0.5) * 10 ^ (random() * 600 - 300)") + " as f, " +
                       orNull("date '2024-02-29' + (random() * 9000 - 4500)::int") + " as d, " +
                       orNull("timestamp '2024-02-29' + random() * interval '9000 days'") + " as ts, " +
                       orNull("convert_to(" + randomText + ", 'UTF8')") + " as b, " + orNull("random() < 0.5") +
                       " as yes from generate_series(1, 700) i");
    // Counts the rows and hashes their text in the order of i. Two tables can thus be compared
    // across databases by one short line, whatever order the rows arrived in.
    const auto digest = [](const Site& site, const std::string& table) {
        return site.postgres->run("select count(*) || ' ' || md5(string_agg(x::text, '|' order by i)) from " + table +
                                  " x");
    };
    const std::string expected = digest(from, "mixed");
    from.run("create table again (like mixed);\ncommit;");
    // INSERTs for batches of fewer than 50 rows and COPY for larger ones, where a failure leaves rows pending and where
    // it takes them back, with a commit at the end and every third batch.
    const struct {
        // 700 rows in batches of 90 are seven full ones and a last one of 70. With a commit at
        // every third batch, they are committed at 270, at 540 and at the end.
        std::string size, commits, side, table;
    } roads[] = {{"7", "0", "to " + to.logon() + " create", "by_insert"},
                 {"90", "0", "to $HOST0 insert", "again"},
                 {"90", "0", "to " + to.logon() + " create", "in_one"},
                 {"90", "3", "to " + to.logon() + " create", "in_three"}};
    for (const auto& [size, commits, side, table] : roads) {
        from.run("set arraysize " + size + " copycommit " + commits);
        EXPECT_THAT(from.run("copy " + side + " " + table + " using select * from mixed"),
                    HasSubstr("Committed 700 rows"))
            << table;
        // The road into "again" ends in the source database itself, so its digest is taken there.
        EXPECT_EQ(table == "again" ? digest(from, table) : digest(to, table), expected) << table;
    }
}

TEST(Copy, NamesAndIdentifiersAreAsLongAsTheDatabasesAllow) {
    Site postgres("postgres");
    Site sqlite("sqlite");
    // The folder name alone has 120 letters, which makes a long path for the file and for each
    // logon that names it.
    const std::string file = sqlite.folder.write(std::string(120, 'd') + "/far.db", "");
    const std::string far = "/@" + file, column = std::string(100, 'c');
    sqlite.run("create table a (i integer, \"" + column + "\" text);\ninsert into a values (1, 'x');\ncommit;");
    // The far file serves in turn as the destination, as both sides, and as the source, so the
    // long path is tried in each position.
    sqlite.run("copy to " + far + " create a using select * from a");
    sqlite.run("copy from " + far + " to " + far + " create b using select * from a");
    EXPECT_THAT(sqlite.run("copy from " + far + " create c using select * from b"), HasSubstr("Committed 1 row in"));
    EXPECT_EQ(sqlite.run("select * from c;"), "1 x\n");
    // PostgreSQL cuts a name at 63 bytes, but then also the name that the INSERT gives.
    EXPECT_THAT(sqlite.copyTo(postgres, "create long using select * from a"), HasSubstr("Committed 1 row in"));
    EXPECT_EQ(postgres.run("select \"" + column.substr(0, 63) + "\" from long;"), "x\n");
}

TEST(Copy, AValueThatItsColumnWouldChangeIsRefused) {
    Site postgres("postgres");
    Site sqlite("sqlite");
    // Each column type has one value that arrives unchanged and one that it would alter. In
    // numeric(5,2), 1.2500 loses nothing but zeros, while 1.255 would be rounded. In a
    // floating-point column, 9007199254740992, which is 2 to the power of 53, is exact, but the
    // next integer is not.
    const struct {
        Site& to;
        std::string type;
        std::string fits;
        std::string changes;
    } cases[] = {
        {sqlite, "numeric", "9007199254740993.00", "0.12345678901234567891"},
        {sqlite, "integer", "1.5", "123456789012345678901"},
        {sqlite, "real", "'Infinity'::float8", "'NaN'::float8"},
        {sqlite, "real", "9007199254740992", "9007199254740993"},
        {sqlite, "timestamp", "'1-2'", "'007'"},
        {postgres, "numeric(5,2)", "1.2500", "1.255"},
        {postgres, "numeric(5,-1)", "120", "125"},
        {postgres, "integer", "5.00", "5.5"},
        {postgres, "real", "0.1", "0.123456789012::float8"},
        {postgres, "float8", "'NaN'::numeric", "0.12345678901234567891"},
        {postgres, "varchar(2)", "'é '", "'ab '"},
        {postgres, "char(3)", "'ab '", "'ab'"},
        {postgres, "char(3)", "'é b'", "'abc  '::text"},
        {postgres, "date", "'0044-03-15 BC'::date", "'2031-02-28 10:00'"},
        {postgres, "timestamp(1)", "'2031-02-28 10:00:00.50'", "'2031-02-28 10:00:00.55'"},
        {postgres, "timestamp", "'2031-02-28 10:00'", "'2031-02-28 10:00+02'"},
        {postgres, "text", "1", "'\\x41'::bytea"},
    };
    // With the check of the types off, the copy gets as far as the values, which are what this
    // test is about.
    postgres.run("set copytypecheck off");
    for (const auto& [to, type, fits, changes] : cases) {
        // A new table for every case, committed so that the copy's own connection finds it.
        to.run("drop table if exists t;\ncreate table t (v " + type + ");\ncommit;");
        EXPECT_THAT(postgres.copyTo(to, "insert t (v) using select " + fits), HasSubstr("Committed 1")) << fits;
        EXPECT_THAT(postgres.copyTo(to, "insert t (v) using select " + changes), HasSubstr("with 0 rows")) << changes;
    }
}

TEST(Copy, ANewTableGetsTypesThatHoldTheValues) {
    Site postgres("postgres");
    Site sqlite("sqlite");
    // Reads the types from the catalogue in column order, with their lengths. Columns numbered
    // below 1 are the system's own and are left out.
    const auto typesOf = [&](const std::string& table) {
        return postgres.postgres->rows("select format_type(atttypid, atttypmod) from pg_attribute where attnum > 0 and "
                                       "attrelid = '" +
                                       table + "'::regclass order by attnum");
    };
    // SQLite keeps values that do not match the declared type, so declarations cannot simply be
    // carried over: 'abc' in a varchar(2) calls for text, 1.5 in an integer for numeric, and
    // 'soon' in a date for text. Column g stays char(2) because its one value fills it, while the
    // shorter 'a' in h makes that column varying.
    sqlite.run("create table loose (a varchar(2), b varchar(2), c integer, d date, e numeric(3,1), f, g char(2), "
               "h char(2));\n"
               "insert into loose values ('ab', 'abc', 1.5, 'soon', 1.5, 1, 'ab', 'ab'), "
               "(null, null, 1, null, 2, 'one', null, 'a');");
    sqlite.copyTo(postgres, "create loose using select * from loose");
    EXPECT_THAT(typesOf("loose"), ElementsAre("character varying(2)", "text", "numeric", "text", "numeric(3,1)", "text",
                                              "character(2)", "character varying(2)"));
    // No CHAR column pads a value that comes after the rows looked at first.
    sqlite.run("create table late as " + counting(1200, "case when i < 1200 then 'abc' else 'ab' end as c") +
               ";\ncreate table padded (c char(3));\ninsert into padded select * from late;");
    EXPECT_THAT(sqlite.copyTo(postgres, "create padded using select * from padded"), HasSubstr("Committed 1200"));
    EXPECT_THAT(typesOf("padded"), ElementsAre("character varying(3)"));
    // The one short value, 'ab' in the last of the 1200 rows, must still have two bytes; a CHAR
    // column would have padded it to three.
    EXPECT_EQ(postgres.run("select count(*) from padded where octet_length(c) = 2;"), "1\n");
    // Within SQLite, the column without a type must stay that way, so that the integer and the
    // text in it both keep their kind.
    sqlite.run("copy to $HOST0 create same using select * from loose");
    EXPECT_EQ(sqlite.run("select typeof(f) from same;"), "integer\ntext\n");

    // With this setting the numeric 0.5 gets a column of double precision.
    postgres.run("set _copynumbertofloat on\ncopy to $HOST0 create own (a, b, c) using select now(), true, 0.5");
    EXPECT_THAT(typesOf("own"), ElementsAre("timestamp with time zone", "boolean", "double precision"));
    EXPECT_THAT(postgres.run("copy to $HOST0 replace own using select array[1]"), HasSubstr("CPY-0012"));

    postgres.run(
        "create table firm (i integer not null, t text);\ninsert into firm values (1, null);\nset _copylowvalue on");
    // The join matches nothing, so both columns are null even though i is declared NOT NULL. The
    // text arrives as an empty string and the integer as a null, which quote() shows as NULL''.
    postgres.copyTo(sqlite, "create joined using select b.* from firm a left join firm b on false");
    EXPECT_EQ(sqlite.run("select quote(i) || quote(t) from joined;"), "NULL''\n");
}

TEST(Copy, TheRulesOfTheDestinationHoldInLargeBatchesToo) {
    Site site("postgres");
    // PostgreSQL's COPY does not apply rewrite rules, so even a batch of 90 has to reach this
    // table through INSERT, or the rows would land in a and not in b.
    site.run("create table a (i integer);\ncreate table b (i integer);\n"
             "create rule r as on insert to a do instead insert into b values (new.i);\nset arraysize 90\n"
             "copy to $HOST0 insert a using " +
             counting(90));
    EXPECT_EQ(site.run("select count(*) from b;"), "90\n");

    // A deferred constraint is checked at the commit, so the two equal rows are accepted for now.
    // The copy then fails when this work is committed, before it has read a row.
    site.run("create table once (i integer unique deferrable initially deferred);\ncommit;\n"
             "insert into once values (1), (1);");
    Site other("sqlite");
    EXPECT_THAT(site.copyTo(other, "create t using select 1 as i"),
                AllOf(HasSubstr("KVN-02091"), Not(HasSubstr("Read"))));
}

TEST(Copy, ALostServerOrACancelEndsACopyThatWaitsForALock) {
    Site from("sqlite");
    Site to("postgres");
    to.run("create table t (i integer unique, pad text);\ncommit;");
    from.run("set arraysize 5000");
    for (const bool cancel : {true, false}) {
        // The uncommitted 1 makes the copy wait: its own row 1 cannot go into the unique column
        // until this transaction ends.
        to.run("insert into t values (1);");
        std::future<std::string> output = std::async(std::launch::async, [&] {
            // Each pad is 2000 characters, so the single batch carries about 10 MB.
            return from.copyTo(to, "insert t using " + counting(5000, "i, hex(zeroblob(1000)) as pad"));
        });
        const std::string waiting = " from pg_stat_activity where datname = current_database() and "
                                    "wait_event_type = 'Lock'";
        // Goes on once the copy is really waiting for the lock, so that the cancel or the lost
        // connection strikes during the wait.
        EXPECT_TRUE(to.postgres->waitFor("select count(*)" + waiting, "1"));
        // Were the holder of the lock lost first, the copy might go on and succeed.
        if (cancel)
            szolmCancel(from.session.handle());
        else
            to.postgres->run("select pg_terminate_backend(pid, 30000)" + waiting);
        EXPECT_THAT(output.get(), AllOf(HasSubstr(cancel ? "KVN-01013" : "KVN-03135"), HasSubstr("with 0 rows")));
        // Frees the lock and removes the 1, so that the next round can insert it again.
        to.run("rollback;");
    }
    EXPECT_EQ(to.postgres->run("select count(*) from t"), "0");
}

TEST(Copy, TheReportCountsOneRowInTheSingularAndShowsAUserOnlyWhereTheLogonNamesOne) {
    Site site("sqlite");
    const std::string other = site.folder.path("other.db");
    const struct {
        // The order counts: the first command creates the table into which the other two insert.
        // Where a logon has a password, the report shows the user without it.
        std::string command, report;
    } cases[] = {
        {"copy to /@" + other + " create one using select 1 as i",
         "Created the table ONE.\nRead 1 row from DEFAULT HOST.\nInserted 1 row into ONE.\nCommitted 1 row in ONE at " +
             other + ".\n"},
        {"copy from robin/pw@" + other + " to /@" + other + " insert one using " + counting(2),
         "Read 2 rows from robin@" + other + ".\nInserted 2 rows into ONE.\nCommitted 2 rows in ONE at " + other +
             ".\n"},
        {"copy from /@" + other + " to sales/pw@" + other + " insert one using select 0 as i",
         "Read 1 row from " + other + ".\nInserted 1 row into ONE.\nCommitted 1 row in ONE at sales@" + other + ".\n"},
    };
    for (const auto& [command, report] : cases)
        EXPECT_EQ(site.run(command), report) << command;
    // With LONG at 1, the note about cut columns must also say "1 byte" in the singular.
    site.run("set feedback on long 1");
    EXPECT_THAT(site.run("copy to /@" + other + " insert one using select 2 as i"),
                HasSubstr("\nA LONG column is cut after 1 byte (LONG 1).\n"));
}

TEST(Copy, PasswordsAreAskedForAndShownNowhere) {
    Site site("sqlite");
    PostgresDatabase server;
    // The password contains a blank, so it has to stand in quotes where it is part of a command.
    const std::string user = server.addUser("mauve heron");
    const std::string logon = user + "@" + server.identifier();
    // One answer for each side; the prompts must come in the order FROM, TO.
    site.session.answers = {"mauve heron", "mauve heron"};
    EXPECT_THAT(site.run("copy from " + logon + " to " + logon + " create t using select 1 as i"),
                HasSubstr("Committed 1 row in T at " + logon));
    EXPECT_THAT(site.session.prompts, ElementsAre("Password for FROM: ", "Password for TO: "));

    // The query fails on purpose with error logging on, so that the failed command is written to
    // the log table. The commit puts that table into the file that is read next.
    const std::string shown = site.run("set errorlogging on\ncopy from " + user + "/\"mauve heron\"@" +
                                       server.identifier() + " create t using select * from nowhere\ncommit;");
    EXPECT_THAT(shown, AllOf(HasSubstr("QB2-0501"), Not(HasSubstr("heron"))));
    // Finding the name of the log table shows that the log did reach the file, without which the
    // missing password would prove nothing.
    EXPECT_THAT(site.folder.read("site.db"), AllOf(HasSubstr("qberrorlog"), Not(HasSubstr("heron"))));
}

TEST(Copy, ARestrictedSessionOpensNoFile) {
    const TempFolder folder;
    const ProgramResult result = runProgram({.arguments = {"-S", "-R", "1", "/"},
                                             .input = "copy to /@other.db create t using select 1",
                                             .folder = &folder});
    EXPECT_THAT(result.output, HasSubstr("QB2-0931"));
    // SQLite creates a missing file when it opens it for writing, so the absence of the file shows
    // that the refusal came before any attempt to open it.
    EXPECT_FALSE(folder.has("other.db"));
}

} // namespace
} // namespace qorbel::test
