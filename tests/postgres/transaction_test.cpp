/*
 * Checks when changes are stored, undone or kept, and that a failure, a break or a lost server is
 * never taken for success. A test runs statements in the fixture's session, asks state whether
 * that session holds a transaction, and reads through committed what others can see. The database
 * object stands outside the session: it makes helpers, changes rows behind the session's back and
 * cuts its connection. Errors are compared by number, and where a transaction was lost the last
 * record has to say so.
 */
#include "postgres/fixture.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace qorbel::test {
namespace {

using namespace std::chrono_literals;

/// Each case runs without server output, and again with output that has a limit and so keeps every statement's guard
/// until its notices are counted.
class Transaction : public Postgres, public testing::WithParamInterface<std::string> {
protected:
    // The statement runs in the constructor, so the base class must have its session ready once it
    // is constructed.
    Transaction() {
        if (!GetParam().empty())
            run(own::fill(own::kEnableOutput, {GetParam()}), KvxOrigin::Interpreter);
    }
};

using ServerOutput = Postgres;

// GoogleTest accepts only letters, digits and underscores in these names, and no empty one, so the
// parameters "" and "1000000" are given words.
INSTANTIATE_TEST_SUITE_P(, Transaction, testing::Values("", "1000000"), [](const auto& info) {
    return info.param.empty() ? std::string("WithoutOutput") : "WithLimitedOutput";
});

TEST_P(Transaction, EveryKindOfChangeWaitsForCommit) {
    // With add, a plain select changes a table, so the first word of a statement does not tell
    // whether something is pending.
    database.run("create function add(n int) returns int as 'insert into crate values (n) returning n' language sql;"
                 "create procedure put(n int) as 'insert into crate values (n)' language sql");
    for (const char* change :
         {"insert into crate values (1)", "select add(1)", "call put(1)", "begin put(1); end;",
          "with c as (insert into crate values (1) returning id) select * from c",
          "begin if true then put(1); end if; end;", "explain analyze insert into crate values (1)",
          "select 1 as id into other", "drop table crate"}) {
        EXPECT_EQ(execute(change), KvxStatus::Success) << change << errorText();
        EXPECT_EQ(state(), "idle in transaction") << change;
        // The rollback also clears the way for the next change: most of them insert the same key
        // 1, and the dropped table has to return before committed can read it.
        EXPECT_EQ(KVXTransRollback(error, connection), KvxStatus::Success);
        EXPECT_EQ(committed(), "") << change;
    }
}

TEST_P(Transaction, AFailedStatementUndoesOnlyItself) {
    // The second row of (2), (1) is a duplicate, so the 2 goes with it, while the 1 inserted
    // earlier stays. The select gives 6 / (2 - 1) = 6 and then fails at n = 2, keeping the row
    // already sent. Texts like "commit now" only resemble transaction commands, and must fail
    // without ending anything. The 3 inserted inside the block is undone with the block, so the
    // commit stores just 1.
    expectRuns({{"insert into crate values (1), (1)", "error 1"},
                {"insert into crate values (1)", ""},
                {"insert into crate values (2), (1)", "error 1"},
                {"select 6 / (2 - n) from generate_series(1, 3) n", "6, error 1476"},
                {"selec", "error 900"},
                {"commit now", "error 900"},
                {"savepoint", "error 900"},
                {"rollback to nowhere", "error 1086"},
                {"begin insert into crate values (3); perform 1 / 0; end;", "error 1476"},
                {"vacuum", "error 1453"},
                {"copy crate from stdin", "error 3001"},
                {"set transaction isolation level serializable", "error 1453"},
                {"commit", ""}});
    EXPECT_EQ(committed(), "1");
}

TEST_P(Transaction, TheUsersSavepointsAndModesSurvive) {
    // Rolling back to b twice drops first the 2 and then the 3, and b lasts until it is released.
    // The failed statements between must not disturb these savepoints. In the second half the
    // isolation level has to outlast an error, and after "commit and chain" a new level must still
    // be accepted. PostgreSQL refuses a level inside a savepoint or after the first query, so
    // nothing of that kind may be sent ahead of it.
    expectRuns({{"savepoint a", ""},
                {"insert into crate values (1)", ""},
                {"savepoint b", ""},
                {"insert into crate values (2)", ""},
                {"nonsense", "error 900"},
                {"rollback to b", ""},
                {"insert into crate values (3)", ""},
                {"rollback to savepoint b", ""},
                {"release b", ""},
                {"rollback to b", "error 1086"},
                {"select * from crate", "1"},
                {"rollback to a", ""},
                {"select * from crate", ""},
                {"insert into crate values (4)", ""},
                {"set transaction read only", ""},
                {"delete from crate", "error 16000"},
                {"commit", ""},

                {"begin", ""},
                {"set transaction isolation level serializable", ""},
                {"nonsense", "error 900"},
                {"show transaction_isolation", "serializable"},
                {"commit and chain", ""},
                {"set transaction isolation level repeatable read", ""},
                {"select * from crate", "4"}});
    // Deleted from outside, the row remains visible to the repeatable read transaction until that
    // ends.
    database.run("delete from crate");
    expectRuns({{"select * from crate", "4"}, {"rollback", ""}, {"select * from crate", ""}});
}

TEST_P(Transaction, ASessionThatHasOnlyReadHoldsNothing) {
    set("n", KvxType::Number);
    database.run("insert into crate values (1)");
    // Some of these fail and some are blocks that only assign a variable, and neither may leave a
    // transaction open.
    for (const char* reading : {"select * from crate", "select * from missing", "show work_mem", "set work_mem = '5MB'",
                                "begin select id into :n from crate; end;", "begin :n := 1 / 0; end;", "commit",
                                "declare i int; begin :n := (select 2 from crate); end;", "rollback to nowhere"}) {
        run(reading);
        EXPECT_EQ(state(), "idle") << reading;
    }
    // Locks, cursors and local settings end with their transaction, so closing it early would
    // silently undo what the user asked for.
    for (const char* holding : {"select * from crate for update", "lock table crate", "set local work_mem = '6MB'",
                                "declare c cursor for select 1"}) {
        run(holding);
        EXPECT_EQ(state(), "idle in transaction") << holding;
        run("rollback");
    }
    // The local 6MB went with its rollback, while the 5MB set earlier for the session stayed.
    EXPECT_EQ(run("show work_mem"), "5MB");
}

TEST_P(Transaction, WhatCannotRunInOneRunsWhenNothingIsPending) {
    set("n", KvxType::Number, "2");
    database.run("create procedure put(n int) language plpgsql as 'begin insert into crate values (n); commit; "
                 "insert into crate values (-n); end'");
    // PostgreSQL refuses vacuum, a concurrent index and a commit inside a procedure within an open
    // transaction block, so the select before them must have left none. The call inserts 1,
    // commits, then inserts -1, which is still pending and falls to the rollback. With n = 2 the
    // loop commits 10 and 20, and the block hands 0 back to the variable.
    expectRuns({{"select 1", "1"},
                {"vacuum crate", ""},
                {"create index concurrently on crate (id)", ""},
                {"call put(1)", ""},
                {"rollback", ""},
                {"begin for i in 1..:n loop insert into crate values (10 * i); commit; end loop; :n := 0; end;", ""}});
    EXPECT_EQ(committed(), "1 10 20");
    EXPECT_EQ(valueOf("n"), "0");
}

TEST_P(Transaction, ACommitThatFailsSaysSo) {
    // A deferred constraint is checked at the commit, so the insert of 2 succeeds and the commit
    // is the first to fail.
    database.run("create table label (crate int references crate deferrable initially deferred)");
    expectRuns({{"insert into crate values (1)", ""}, {"insert into label values (2)", ""}, {"commit", "error 2291"}});
    EXPECT_EQ(error.records.back().code, kvn::kTransactionRolledBack);
    // The statement itself succeeds and its commit does not; the call must report the commit.
    EXPECT_EQ(execute("insert into label values (2)", KvxExecuteMode::CommitOnSuccess), KvxStatus::Error);
    EXPECT_EQ(execute("insert into crate values (3)", KvxExecuteMode::CommitOnSuccess), KvxStatus::Success);
    run("insert into label values (2)");
    // Ending the session commits pending work, so it too can fail and must say so.
    EXPECT_EQ(KVXSessionEnd(error, connection), KvxStatus::Error);
    EXPECT_EQ(committed(), "3");
}

TEST_F(ServerOutput, LeavesAStatementOrAWholeQueryOneRoundTripWhateverItsLimit) {
    const auto roundTrips = [&] {
        return std::stoi(run(own::fill(own::kStatisticValues, {"8"}), KvxOrigin::Interpreter));
    };
    for (const std::string& output : {std::string(own::kDisableOutput), own::fill(own::kEnableOutput, {"NULL"}),
                                      own::fill(own::kEnableOutput, {"2000"})}) {
        run(output, KvxOrigin::Interpreter);
        // Read after the output is switched, so that the switching is not counted.
        const int before = roundTrips();
        for (int id = 0; id < 10; ++id)
            run("insert into crate values (" + std::to_string(id) + ")");
        run("select generate_series(1, 20000)");
        // Ten inserts and one query make 11. No trip is left over for a guard around a statement,
        // nor for bringing the 20000 rows in parts.
        EXPECT_EQ(roundTrips() - before, 11) << output;
        // Removes the ids, which the next round inserts again.
        run("rollback");
    }
}

TEST_F(ServerOutput, FailsAndUndoesAStatementWhoseNoticesPassItsLimitAndThatStatementAlone) {
    // Says n lines of 100 bytes, and adds n.
    database.run("create function loud(n int) returns int language plpgsql as 'begin for i in 1..n loop "
                 "raise notice ''%'', repeat(''x'', 100); end loop; insert into crate values (n); return n; end'");
    // Two lines of 100 bytes fit into 250 and the third does not, which is why the failing calls
    // below leave 2 lines.
    run(own::fill(own::kEnableOutput, {"250"}), KvxOrigin::Interpreter);
    // What the statement gave, and how many lines of output it left.
    const auto ran = [&](std::string_view sql, KvxExecuteMode mode = KvxExecuteMode::Default) {
        // The rows are fetched before the output is counted, because the error may come only after
        // the rows, as in "4, error 20027".
        const std::string outcome =
            execute(sql, mode) == KvxStatus::Success ? fetch(statement) : "error " + std::to_string(error.code());
        return outcome + " | " + std::to_string(std::ranges::count(output(), 'x') / 100);
    };
    EXPECT_EQ(ran("select loud(4)"), "4, error 20027 | 2");
    // The insert made by loud(4) was undone and nothing else was pending, so no transaction
    // remains.
    EXPECT_EQ(state(), "idle");
    // The count starts anew with each statement: the two lines left before do not weigh on this
    // one.
    EXPECT_EQ(ran("insert into crate values (1)"), " | 0");
    EXPECT_EQ(ran("savepoint mine"), " | 0");
    EXPECT_EQ(ran("select loud(2)"), "2 | 2");
    // Both the 5 that the function adds and the -5 of the insert are undone, but the savepoint and
    // the earlier 1 and 2 stay.
    EXPECT_EQ(ran("insert into crate select -loud(5)"), "error 20027 | 2");
    EXPECT_EQ(ran("select loud(3) from generate_series(1, 1)"), "3, error 20027 | 2");
    EXPECT_EQ(ran("release mine"), " | 0");
    EXPECT_EQ(ran("commit"), " | 0");
    EXPECT_EQ(committed(), "1 2");

    // A statement that passes the limit must not be committed by this mode, although the server
    // itself ran it without error.
    EXPECT_EQ(ran("insert into crate select -loud(7)", KvxExecuteMode::CommitOnSuccess), "error 20027 | 2");
    EXPECT_EQ(state(), "idle");
    // NULL means no limit, so six lines pass, and 6 and -6 are both stored.
    run(own::fill(own::kEnableOutput, {"NULL"}), KvxOrigin::Interpreter);
    EXPECT_EQ(ran("insert into crate select -loud(6)"), " | 6");
    EXPECT_EQ(ran("commit"), " | 0");
    EXPECT_EQ(committed(), "-6 1 2 6");
}

TEST_P(Transaction, ABreakStopsTheStatementAndKeepsEarlierWork) {
    run("insert into crate values (1)");
    // The second one never ends and keeps sending notices, so the break has to work while messages
    // stream in.
    for (const char* slow : {"select pg_sleep(60)", "begin loop raise notice 'busy'; end loop; end;"}) {
        std::thread interrupter([&] {
            // Waiting for the active state makes sure that the break meets a running statement.
            EXPECT_TRUE(database.waitFor(activity("state"), "active"));
            KVXBreak(connection);
        });
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(run(slow), "error 1013");
        EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
        interrupter.join();
    }
    execute("select generate_series(1, 1e12::bigint)");
    // Here the break comes between the execution and the fetch, and must end the remaining rows.
    KVXBreak(connection);
    EXPECT_THAT(fetch(statement), testing::EndsWith("error 1013"));
    execute("select generate_series(1, 1e12::bigint)");
    // Dropping a statement with a huge number of rows left must not read them all; the next
    // statement follows at once.
    statement = {};
    EXPECT_EQ(run("select * from crate"), "1");
}

TEST_P(Transaction, BreaksAmongShortStatementsLoseNothing) {
    std::jthread interrupter([&](const std::stop_token& stop) {
        // At this pace a break can come before, during or after a short insert, so an insert and
        // its reported outcome could drift apart.
        for (; !stop.stop_requested(); std::this_thread::sleep_for(200us))
            KVXBreak(connection);
    });
    int inserted = 0;
    for (int id = 0; id < 2000; ++id)
        inserted += run("insert into crate values (" + std::to_string(id) + ")").empty() ? 1 : 0;
    // Assigning an empty jthread asks the old one to stop and joins it, so no new break is sent
    // during the count.
    interrupter = {};
    EXPECT_EQ(run("select count(*) from crate"), std::to_string(inserted));
}

TEST_P(Transaction, ALostServerIsNeverASuccess) {
    run("insert into crate values (1)");
    database.dropOtherConnections();
    EXPECT_EQ(run("select 1"), "error 3135");
    // The insert was pending when the connection went, so the last record has to tell the user
    // that it is lost.
    EXPECT_EQ(error.records.back().code, kvn::kTransactionRolledBack);
    EXPECT_FALSE(connection.isAlive());
    EXPECT_EQ(KVXTransCommit(error, connection), KvxStatus::Error);

    ASSERT_EQ(logOn({database.user(), database.password()}), 0);
    run("insert into crate values (2)");
    database.dropOtherConnections();
    EXPECT_EQ(run("begin insert into crate values (3); end;"), "error 3135");
    EXPECT_EQ(error.records.back().code, kvn::kTransactionRolledBack);

    ASSERT_EQ(logOn({database.user(), database.password()}), 0);
    run("insert into crate values (2)");
    database.dropOtherConnections();
    // Nothing ran since the connection was cut, so the end of the session is what has to discover
    // the loss.
    EXPECT_EQ(KVXSessionEnd(error, connection), KvxStatus::Error);
    EXPECT_EQ(error.records.back().code, kvn::kTransactionRolledBack);

    ASSERT_EQ(logOn({database.user(), database.password()}), 0);
    // The server ends its own session at row 5000, when rows have already come; a cut result must
    // not pass for a complete one.
    EXPECT_THAT(run("select n, n = 5000 and pg_terminate_backend(pg_backend_pid()) from generate_series(1, 9000) n"),
                testing::EndsWith("error 3135"));
    EXPECT_EQ(committed(), "");
}

} // namespace
} // namespace qorbel::test
