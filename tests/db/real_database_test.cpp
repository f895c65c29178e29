// Connections, transactions and values from end to end, on SQLite and on PostgreSQL.
#include "db/connection.h"
#include "support/both_databases.h"
#include "support/program.h"
#include "support/session.h"

#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

namespace qorbel::test {
namespace {

using namespace std::chrono_literals;
using testing::AllOf;
using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

// Goes ahead of most scripts so that output can be compared exactly: no feedback lines or
// headings, and blanks rather than tabs. With numwidth 2 a one-digit number has one blank before
// it, which is why the tests expect " 7".
const std::string kPlain = "set feedback off pagesize 0 numwidth 2 tab off\n";

// The opening of a query over the numbers 1 to `limit`, in a form that both databases take. It
// ends in a blank, ready for the caller's select from `n`. The limit is a text so that a
// substitution variable such as `&limit` can stand in it.
std::string counting(const std::string& limit) {
    return "with recursive n(i) as (select 1 union all select i + 1 from n where i < " + limit + ") ";
}

/// An empty database that outlives the sessions on it.
class StoredDatabase : public testing::TestWithParam<std::string> {
protected:
    // Only the PostgreSQL variant fills `postgres`. Whether it is filled is what `logon` and the
    // tests go by when the two databases need different text.
    StoredDatabase() {
        if (GetParam() == "postgres")
            postgres.emplace();
    }

    std::string logon() const { return postgres ? postgres->logon() : "/@" + folder.path("test.db"); }

    // Runs the script in a process of its own and returns once that has ended. What a later call
    // finds is therefore what the earlier session committed, not what it merely had open.
    ProgramResult run(const std::string& script) const {
        return runProgram({.arguments = {"-S", "-L", logon()}, .input = kPlain + script});
    }

    // A failed assertion here returns from this helper alone, so the calling test goes on and its
    // later checks fail too.
    void connect(TestSession& session) const { ASSERT_EQ(session.run(kPlain + "connect " + logon()), "Logged on.\n"); }

    TempFolder folder;
    std::optional<PostgresDatabase> postgres;
};

// With the first argument empty, the test names get no prefix and are told apart by what
// `databaseName` returns.
INSTANTIATE_TEST_SUITE_P(, StoredDatabase, kBothDatabases, databaseName);

TEST_P(StoredDatabase, TheWayASessionEndsDecidesWhatIsKept) {
    run("create table kept (id integer);");
    // True means that the inserted row is kept. After `disconnect` or a second `connect`, the work
    // is already committed, so the `exit rollback` that follows has nothing left to undo. In the
    // `host` lines `$PPID` is the parent of the shell, the program itself, which thus dies with
    // its transaction open.
    const std::pair<std::string, bool> endings[] = {
        {"", true},
        {"exit", true},
        {"disconnect\nexit rollback", true},
        {"connect " + logon() + "\nexit rollback", true},
        {"whenever sqlerror exit\nselect broken;", true},
        {"exit rollback", false},
        {"set exitcommit off", false},
        {"whenever sqlerror exit 1 rollback\nselect broken;", false},
        {"host kill -KILL $PPID", false},
        {"host kill -TERM $PPID", false},
        {"host kill -HUP $PPID", false},
    };
    for (const auto& [ending, kept] : endings) {
        run("insert into kept values (7);\n" + ending + "\n");
        // A second process looks for the row and also deletes it, so that the next ending starts
        // from an empty table. That delete is itself kept by the commit at the end of input, the
        // first case of the list.
        EXPECT_EQ(run("select id from kept;\ndelete from kept;\n").output, kept ? " 7\n" : "") << ending;
    }
}

TEST_P(StoredDatabase, ACommitThatFailsAtTheEndIsNoSuccess) {
    // A deferred foreign key lets the insert of an orphan succeed and is checked at the commit.
    // That moves the failure to the very end of the session, where no statement is left to report
    // it.
    run("create table boxes (id integer primary key);\n"
        "create table parts (box integer references boxes deferrable initially deferred);\n");
    const std::string orphan = "insert into parts values (1);\n";
    // The status expected with each ending: a failed commit turns a plain end or `exit` into 1,
    // while a status that the script names itself, 3 or 4 here, stands.
    const std::pair<std::string, int> endings[] = {
        {"", 1}, {"exit\n", 1}, {"exit 3\n", 3}, {"whenever sqlerror exit 4\n", 4}};
    for (const auto& [ending, status] : endings) {
        const ProgramResult result = run(orphan + ending);
        EXPECT_THAT(result.output, StartsWith("Error:\nKVN-02291")) << ending;
        EXPECT_EQ(result.status, status) << ending;
    }

    // In an embedded session `exit` does not end the test's process, so the status is read from
    // the context. The last query then shows that neither this session nor the four runs before it
    // left an orphan.
    TestSession embedded;
    connect(embedded);
    EXPECT_THAT(embedded.run(orphan + "exit"), HasSubstr("KVN-02291"));
    EXPECT_EQ(embedded.context().status.exitStatus, 1u);
    embedded.terminate();
    EXPECT_EQ(run("select box from parts;\n").output, "");
}

TEST_P(StoredDatabase, UnderWheneverExitNoFailedStatementEndsInSuccess) {
    const std::string deferred = "create table p (i int primary key);\n"
                                 "create table c (i int references p deferrable initially deferred);\n";
    // The third failure comes after rows have been fetched: up to i = 1999 the division gives 0
    // and `abs` has a result, but at i = 2000 it gives 1, and the absolute value of
    // -9223372036854775808 does not fit in 64 bits. In the fourth, both inserts succeed, and it is
    // the commit due after two of them that fails.
    const std::string failures[] = {
        "disconnect\nexecute null",
        "select 1; select 2;",
        counting("3000") + "select abs(-9223372036854775807 - i / 2000) from n;",
        deferred + "set autocommit 2\ninsert into c values (1);\n/",
    };
    // The closing `exit` would end with 0 if the failure had gone unnoticed. The exact status is
    // left open, since it comes from the error's own code.
    for (const std::string& failure : failures)
        EXPECT_NE(run("whenever sqlerror exit sql.sqlcode\n" + failure + "\nexit\n").status, 0) << failure;
}

TEST_P(StoredDatabase, AReaderAtThePromptHoldsNoLock) {
    run("create table shared (id integer);\ninsert into shared values (1), (2);\n");
    TestSession reader;
    connect(reader);
    EXPECT_EQ(reader.run("select id from shared order by id;"), " 1\n 2\n");
    // On PostgreSQL a drop waits for as long as another session holds a lock on the table. The
    // timeout turns such a wait into an error, which shows up as output, instead of a test that
    // hangs.
    const std::string noLongWait = postgres ? "execute set lock_timeout = '5s'\n" : "";
    EXPECT_EQ(run(noLongWait + "drop table shared;\n").output, "");
    // The reader is still connected and gets the error for a missing table, so the drop by the
    // other process has taken effect.
    EXPECT_THAT(reader.run("select id from shared;"), HasSubstr("KVN-00942"));
}

TEST_P(StoredDatabase, TheProductProfileAppliesWhereItsTableExists) {
    const std::string table = postgres ? "system.product_privs" : "product_privs";
    // The one row disables DROP, with '%' in place of a user's name. The schema is made first on
    // PostgreSQL, where the table is looked for in `system`.
    run((postgres ? "create schema system;\n" : "") + ("create table " + table) +
        " (product text, userid text, attribute text, scope text, numeric_value integer, char_value text,"
        " date_value date);\ninsert into " +
        table + " values ('Qorbel', '%', 'DROP', null, null, 'DISABLED', null);\n");
    const std::string refusal = run("drop table " + table + ";\n").output;
    EXPECT_THAT(refusal, StartsWith("QB2-0544"));
    // The two `input` lines build a statement that begins with a comment, and the slash runs it.
    // The same refusal is expected, so a leading comment must not hide the verb from the check.
    EXPECT_EQ(run("input /* hidden */\ninput drop table " + table + "\n/\n").output, refusal);
    // Empty output means that the drop went through: the profile does not bind a session connected
    // as sysdba.
    EXPECT_EQ(run("connect " + logon() + " as sysdba\ndrop table " + table + ";\n").output, "");
}

TEST_P(StoredDatabase, ValuesArriveUnchanged) {
    const std::string digits = "12345678901234567890123456789012345678";
    // SQLite's integers end at 64 bits, so the 38 digits are for PostgreSQL alone. At numwidth 39
    // they get one blank in front, and the 19 digits of SQLite's largest integer get 20.
    const std::string wide = postgres ? digits : "9223372036854775807";
    EXPECT_EQ(run("set numwidth 39\nselect " + wide + ";\n").output, std::string(39 - wide.size(), ' ') + wide + "\n");

    // The word has four characters but eight bytes in UTF-8, which tells a width in characters
    // from one in bytes. The empty text prints as an empty line and null as the question mark, so
    // the two must stay distinct.
    EXPECT_EQ(run("create table words (word varchar(4));\ninsert into words values ('éàüö'), (''), (null);\n"
                  "set null ?\nselect word from words;\n")
                  .output,
              "éàüö\n\n?\n");

    // SQLite has no `repeat`: the hex form of 500000 zero bytes is a million zeros, which are then
    // replaced by x.
    const std::string megabyte = postgres ? "repeat('x', 1000000)" : "replace(hex(zeroblob(500000)), '0', 'x')";
    // The long value comes in row 1001, after a thousand values of one letter, so room measured by
    // the early rows would be too small for it. Counting letters below leaves the line breaks of
    // the folded value out of account.
    const std::string output = run("set linesize 1000\ncolumn t format a1000\n" + counting("1001") +
                                   "select case when i <= 1000 then 'a' else " + megabyte + " end as t from n;\n")
                                   .output;
    EXPECT_EQ(std::count(output.begin(), output.end(), 'a'), 1000);
    EXPECT_EQ(std::count(output.begin(), output.end(), 'x'), 1000000);

    const std::string blob = postgres ? "'\\x0102a3b4c5'::bytea" : "x'0102a3b4c5'";
    // Three bytes from the second one on: of 01 02 A3 B4 C5 these are 02 A3 B4.
    EXPECT_EQ(run("set long 3 loboffset 2\nselect " + blob + ";\n").output, "02A3B4\n");
}

TEST_P(StoredDatabase, AMillionRowsNeedLittleMemory) {
    // VmHWM is the largest resident size that the process has had so far. It is read before and
    // after the query, and the difference is what the query added to the peak.
    const std::string peak = "host grep VmHWM /proc/$PPID/status\n";
    // The exclamation mark occurs once in a row, so counting it counts rows. The texts alone come
    // to about 40 million bytes, far over the growth allowed below, so a program that held the
    // whole result would fail.
    const std::string query = counting("1000000") + "select i, 'forty letters or so in each of the rows!' from n;\n";
    // A sanitizer would keep freed blocks back, and they would count.
    const std::string output = runProgram({.arguments = {"-S", logon()},
                                           .input = kPlain + "set numwidth 7\n" + peak + query + peak,
                                           .environment = {"ASAN_OPTIONS=quarantine_size_mb=0"}})
                                   .output;
    // Skips the six characters of "VmHWM:"; `stol` then passes over the blanks and stops at the
    // unit.
    const auto kibibytesAt = [&](std::size_t label) { return std::stol(output.substr(label + 6, 20)); };
    EXPECT_EQ(std::count(output.begin(), output.end(), '!'), 1000000);
    EXPECT_LT(kibibytesAt(output.rfind("VmHWM:")) - kibibytesAt(output.find("VmHWM:")), 16 * 1024);
}

TEST_P(StoredDatabase, CancellingStopsTheQueryAndSparesTheTransaction) {
    TestSession session;
    connect(session);
    session.run("create table kept (id integer);\ninsert into kept values (7);");
    std::atomic<bool> ended = false;
    std::thread host([&] {
        // Again and again, since nothing tells another thread when the query has begun.
        while (std::this_thread::sleep_for(200ms), !ended)
            szolmCancel(session.handle());
    });
    // The count would run far longer than a test can wait, so this call returns because of a
    // cancel from the other thread.
    const std::string output = session.run(counting("100000000000") + "select count(*) from n;\nprompt not reached");
    ended = true;
    // Joined before the session runs anything more, so that no late cancel can hit the query that
    // checks the transaction.
    host.join();
    // The output ends with the error: the text of the `prompt` line would follow if the rest of
    // the script were still run.
    EXPECT_THAT(output, testing::AllOf(HasSubstr("KVN-01013"), EndsWith("\n\n\n")));
    // The row was inserted but not committed before the cancel, and finding it shows that the
    // transaction is still open and whole.
    EXPECT_EQ(session.run("select id from kept;"), " 7\n");
}

TEST_P(StoredDatabase, ControlCStopsTheQueryAndTheSessionGoesOn) {
    Terminal terminal({.arguments = {logon()}});
    terminal.waitFor("SQL> ");
    // The limit is passed as a variable so that the program shows the line after substitution.
    // That line is the sign, awaited next, that the query is about to start.
    terminal.type("define limit = 100000000000\n" + counting("&limit") + "select count(*) from n;\n");
    terminal.waitFor("now   1:");
    std::this_thread::sleep_for(300ms); // nothing shows between that line and the start of the query
    const auto pressed = std::chrono::steady_clock::now();
    terminal.type("\x03");
    terminal.waitFor("SQL> ");
    EXPECT_LT(std::chrono::steady_clock::now() - pressed, 1s);
    // The answer 42 does not occur in the typed line, so the terminal's echo of the input cannot
    // be taken for the result.
    terminal.type("select 6 * 7;\nexit\n");
    terminal.waitFor("42");
    EXPECT_EQ(terminal.waitForExit(), 0);
}

TEST(Sqlite, AFileThatCannotTakeTheWorkSaysSoAndTakesNone) {
    const TempFolder folder;
    // With `mounts`, a shell command that changes the program's view of the folder.
    const auto run = [&](const std::string& logon, const std::string& script, const std::string& mounts = "") {
        // With `exec` the program takes the place of the shell, so the status that comes back is
        // the program's own.
        const std::string program = "exec \"$QORBEL\" -S -L " + logon;
        return runProgram(
            {.arguments = {"-c",
                           mounts.empty() ? program : withOwnMounts() + "sh -c '" + mounts + " && " + program + "'"},
             .input = kPlain + script,
             .folder = &folder,
             .program = "/bin/sh"});
    };
    // Each of the 2000 rows carries 400 characters, some 800,000 bytes in all, so the bytes
    // overwritten below at offset 40,000 lie well inside the file.
    const std::string filled = "create table t (i integer, pad text);\ninsert into t " + counting("2000") +
                               "select i, hex(zeroblob(200)) from n;\n";
    // SQLite creates a missing database file but not a missing folder, so this file is written to
    // bring `disk` into being.
    folder.write("disk/notes", "");
    run("/@disk/shop.db", filled);
    run("/@damaged.db", filled);
    // Opened for both reading and writing, the file keeps its contents, and just the 8192 bytes
    // from the offset on are replaced.
    std::fstream(folder.path("damaged.db"), std::ios::in | std::ios::out | std::ios::binary).seekp(40'000)
        << std::string(8192, 'x');
    folder.write("garbage.db", std::string(10'000, 'x'));

    // Binding the folder onto itself makes it a mount of its own, which can then be made read-only
    // without touching the rest of the file system.
    const std::string readOnly = "mount --bind disk disk && mount -o remount,bind,ro disk";
    const struct {
        std::string logon, mounts, error;
        int status;
    } cases[] = {
        {"/@disk/shop.db", readOnly, "KVN-16000: attempt to write a readonly database", 0},
        {"/@damaged.db", "", "KVN-01578: database disk image is malformed", 0},
        {"/@garbage.db", "", "KVN-01578: file is not a database", 1},
    };
    // Only the file that is no database at all ends the program with 1. With the other two the
    // logon succeeds, and a failed update by itself leaves the status at 0.
    for (const auto& [logon, mounts, error, status] : cases) {
        // Feedback is turned back on, since the absence of "Updated" proves something only when a
        // successful update would print it.
        const ProgramResult result = run(logon, "set feedback on\nupdate t set i = -i;\n", mounts);
        EXPECT_THAT(result.output, AllOf(HasSubstr(error), Not(HasSubstr("Updated")))) << logon;
        EXPECT_EQ(result.status, status) << logon;
    }
    EXPECT_EQ(run("/@disk/shop.db", "select 'changed: ' || count(*) from t where i < 0;\n").output, "changed: 0\n");
}

TEST(Sqlite, ADatabaseLockedForTooLongIsAnError) {
    const TempFolder folder;
    TestSession holder;
    // The table is committed so that the other process can see it. The insert after it is not, and
    // so keeps SQLite's write lock while that process tries its own.
    ASSERT_EQ(holder.run(kPlain + "connect /@" + folder.path("shop.db") +
                         "\ncreate table t (i integer);\ncommit;\n"
                         "insert into t values (1);"),
              "Logged on.\n");
    const ProgramResult result = runProgram({.arguments = {"-S", "-L", "/@shop.db"},
                                             .input = "set feedback on\ninsert into t values (2);\n",
                                             .folder = &folder});
    EXPECT_THAT(result.output, AllOf(HasSubstr("KVN-00054: database is locked"), Not(HasSubstr("Inserted"))));
    // The holder can still commit, and its row is the only one: the insert that gave up waiting
    // left nothing.
    EXPECT_EQ(holder.run("commit;\nselect i from t;"), " 1\n");
}

TEST(Postgres, EveryFormOfIdentifierLeadsToTheDatabase) {
    const PostgresDatabase database;
    const std::string port = database.port();
    const TempFolder folder;
    // libpq looks up the name `shop` in this file, which it finds through PGSERVICEFILE.
    const std::string services =
        folder.write("services", "[shop]\nhost=127.0.0.1\nport=" + port + "\ndbname=" + database.name());
    const std::string user = database.user() + "/" + database.password();
    // The fourth form takes the database from the `instance` setting. The last gives no password,
    // so the program reads it from the next line of input.
    const std::string scripts[] = {
        "connect " + user + "@//" + database.identifier(),
        "connect " + user + "@(ADDRESS=(HOST=127.0.0.1)(PORT=" + port + ")(SERVICE_NAME=" + database.name() + "))",
        "connect " + user + "@shop",
        "set instance shop\nconnect " + user,
        "connect " + database.user() + "@shop\n" + database.password(),
    };
    for (const std::string& script : scripts) {
        const ProgramResult result = runProgram({.arguments = {"-S", "/nolog"},
                                                 .input = kPlain + script + "\nselect current_database()::text;\n",
                                                 .environment = {"PGSERVICEFILE=" + services}});
        EXPECT_THAT(result.output, EndsWith(database.name() + "\n")) << script;
    }
}

TEST(Postgres, ARefusedLogonSaysWhyAndLeavesNoConnection) {
    PostgresDatabase database;
    // The password contains the slash, the at sign and the blank that separate the parts of a
    // logon, so it has to be quoted in `good`.
    const std::string user = database.addUser("a/b@c d");
    const std::string good = user + "/\"a/b@c d\"@";
    const std::pair<std::string, std::string> cases[] = {
        {user + "/wrong@" + database.identifier(), "KVN-01017"},
        {good + database.identifier() + " as sysdba", "KVN-01031"},
        {good + "no-such-host.invalid/shop", "KVN-12545"},
        {good + "127.0.0.1:1/shop", "KVN-(01034|12541)"},
        {good + database.identifier() + "_missing", "KVN-12514"},
    };
    TestSession session;
    for (const auto& [logon, error] : cases) {
        // Every case starts from a working connection, so the check below shows that a refused
        // logon has also ended the session before it.
        ASSERT_EQ(session.run("connect " + good + database.identifier()), "Logged on.\n");
        EXPECT_THAT(session.run("connect " + logon), testing::ContainsRegex("^Error:\n" + error));
        EXPECT_FALSE(connIsConnected(session.context())) << logon;
    }
}

TEST(Postgres, AutocommitCoversASelectThatMakesATable) {
    const PostgresDatabase database;
    TestSession session;
    session.run("connect " + database.logon());
    // The statement begins like a query but creates a table, and autocommit has to treat it as a
    // change. The check after it runs on another connection, which sees the table only if it was
    // committed.
    EXPECT_EQ(session.run("set autocommit on\nselect 7 as id into made;"), "\nCreated the table.\n\n");
    EXPECT_EQ(database.run("select id from made"), "7");
}

TEST(Postgres, UnderWheneverExitCommitAStatementThatSaysTooMuchCommitsOnlyTheWorkBeforeIt) {
    const PostgresDatabase database;
    // The trigger sends 30 notices of 100 characters, 3000 in all, which is more than the 2000
    // that the script allows for server output.
    database.run("create table kept (id integer); create table noisy (id integer);"
                 "create function shout() returns trigger language plpgsql as 'begin for i in 1..30 loop "
                 "raise notice ''%'', repeat(''x'', 100); end loop; return new; end';"
                 "create trigger shouting before insert on noisy for each row execute function shout()");
    const ProgramResult result =
        runProgram({.arguments = {"-S", "-L", database.logon()},
                    .input = kPlain + "set serveroutput on size 2000\ninsert into kept values (1);\n"
                                      "whenever sqlerror exit 5 commit\ninsert into noisy values (2);\n"});
    EXPECT_THAT(result.output, HasSubstr("KVN-20027: "));
    EXPECT_EQ(result.status, 5);
    // The commit on exit keeps the row inserted earlier, while the insert whose output was too
    // large has been undone.
    EXPECT_EQ(database.run("select (select count(*) from kept) || ' ' || (select count(*) from noisy)"), "1 0");
}

TEST(Postgres, AfterALostServerConnectWorksAgain) {
    const PostgresDatabase database;
    database.run("create table kept (id integer)");
    TestSession session;
    session.run(kPlain + "connect " + database.logon() + "\ninsert into kept values (1);");
    database.dropOtherConnections();
    // Two errors are expected: one for the lost connection and one for the open transaction, whose
    // insert went with it. The count of 0 after the new logon confirms that loss.
    EXPECT_THAT(session.run("select 1;"), testing::AllOf(HasSubstr("KVN-03135"), HasSubstr("KVN-02091")));
    EXPECT_EQ(session.run("connect " + database.logon() + "\nselect count(*) as n from kept;"), "Logged on.\n 0\n");
}

TEST(Postgres, ACancelFromAnotherSessionFailsTheStatementAndTheScriptGoesOn) {
    const PostgresDatabase database;
    database.run("create table kept (id integer)");
    TestSession session;
    session.run(kPlain + "connect " + database.logon());
    // The cancel is sent by the condition itself: `pg_cancel_backend` is called for a session
    // found running the sleep, and the count becomes 1 once that has worked. Until then the query
    // is repeated.
    std::thread other([&] {
        EXPECT_TRUE(database.waitFor("select count(*) from pg_stat_activity where pid <> pg_backend_pid() and "
                                     "query like 'select pg_sleep(60)%' and pg_cancel_backend(pid)",
                                     "1"));
    });
    const std::string output =
        session.run("insert into kept values (1);\nselect pg_sleep(60);\ninsert into kept values (2);\nprompt reached");
    other.join();
    EXPECT_EQ(output, "select pg_sleep(60)\n*\nError in line 1:\n"
                      "KVN-01016: the server cancelled the statement: canceling statement due to user\nrequest\n\n\n"
                      "reached\n");
    // An error makes PostgreSQL refuse further work in a transaction until a rollback, whole or to
    // a savepoint. Finding both rows shows that the cancelled statement alone was undone.
    EXPECT_EQ(session.run("select id from kept order by id;"), " 1\n 2\n");
}

} // namespace
} // namespace qorbel::test
