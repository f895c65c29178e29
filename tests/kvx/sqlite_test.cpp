/*
 * Runs statements through the client interface on a SQLite file and checks the rows, column types
 * and error numbers that come back. Each test gets its own folder and connection from the fixture;
 * run gives the rows or the error as one string, while execute gives the status and leaves rows
 * and codes to be asked for. Changes open a transaction that stays until commit or rollback, which
 * several cases rely on.
 */
#include "kvx/own_statements.h"
#include "support/client.h"
#include "support/folder.h"

#include <gmock/gmock.h>

#include <thread>

namespace qorbel {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::ThrowsMessage;
using enum KvxType;

constexpr KvxOrigin kOwn = KvxOrigin::Interpreter;
// Counts 1, 2, 3 and on without end, so a test needs a limit, an error or a break to finish. It
// lacks its main statement, which the user appends.
constexpr std::string_view kEndless = "with recursive c(n) as (select 1 union all select n + 1 from c) ";

class Sqlite : public testing::Test {
protected:
    /// Executes a statement under a stream of breaks.
    void executeAndBreak(const std::string& sql) {
        // A single break could come before the statement runs and be lost, so they are sent until
        // it returns. The jthread asks its loop to stop and joins it when the function is left.
        const std::jthread breaker([&](const std::stop_token& stop) {
            for (; !stop.stop_requested(); std::this_thread::yield())
                KVXBreak(client.connection);
        });
        client.execute(sql);
    }

    // Members are built in this order and destroyed in reverse: the path needs the folder and the
    // client needs the path, and the connection closes before the folder goes.
    test::TempFolder folder;
    const std::string logon = "ines/ignored@" + folder.path("stock.db");
    test::Client client{logon};
};

TEST_F(Sqlite, TypesAColumnByItsDeclarationAndItsValues) {
    // Values can overrule the declaration: an integer column that holds n/a becomes Varchar2. Text
    // with line breaks is sized by its longest line, so one and three give 5, while a declared
    // length stays even when a value is longer. Mixed with text, a BLOB shows two hexadecimal
    // digits per byte, hence 6 for three bytes.
    const struct {
        std::string declared;
        std::string values;
        KvxType type;
        std::uint32_t size;
        std::string_view rows;
    } cases[] = {
        {"bigint", "(-9223372036854775808), (null)", Number, 0, "-9223372036854775808, <null>"},
        {"numeric(10,2)", "(12.50), (100000)", Number, 0, "12.5, 100000"},
        {"real", "(0.1 + 0.2), (1e300), (-9e999), (1e5)", Number, 0, "0.30000000000000004, 1e+300, -Infinity, 100000"},
        {"integer", "(1), ('n/a')", Varchar2, 3, "1, n/a"},
        {"varchar (3)", "('longer'), ('')", Varchar2, 3, "longer, "},
        {"character varying(7)", "('a')", Varchar2, 7, "a"},
        {"char(2)", "('äö')", Char, 2, "äö"},
        {"text", "('one' || char(10) || 'three')", Varchar2, 5, "one\nthree"},
        {"boolean", "(1)", Varchar2, 1, "1"},
        {"date", "('2031-02-03 04:05')", Date, 16, "2031-02-03 04:05"},
        {"clob", "('a')", Clob, 0, "a"},
        {"blob", "(x'4142'), (x'')", Blob, 0, "AB, "},
        {"blob", "(x'41'), (12)", Varchar2, 2, "41, 12"},
        {"blob", "(x'00ff10'), ('text'), (x'20ff10')", Varchar2, 6, "00FF10, text, 20FF10"},
        {"", "('b'), (x'0a')", Varchar2, 2, "b, 0A"},
        {"", "(null), (1), (2.5)", Number, 0, "<null>, 1, 2.5"},
        {"", "(1), ('007')", Varchar2, 3, "1, 007"},
        {"", "(x'41')", Blob, 0, "A"},
    };
    for (const auto& [declared, values, type, size, rows] : cases) {
        client.run("create table t(v " + declared + ")");
        client.run("insert into t values " + values);
        EXPECT_EQ(client.run("select v from t"), rows) << declared;
        EXPECT_EQ(client.statement.columns()[0].type, type) << declared << values;
        EXPECT_EQ(client.statement.columns()[0].size, size) << declared << values;
        // Takes back the table too, since SQLite's DDL is transactional, so the next case can
        // create t again.
        client.run("rollback");
    }
    // A BLOB that comes after the rows that settle the type.
    const std::string later =
        client.run(std::string(kEndless) + "select iif(n <= 1000, 'text', x'ff10') from c limit 1001");
    EXPECT_EQ(later.substr(later.size() - 10), "text, FF10");
}

TEST_F(Sqlite, ABlobInAColumnOfTextIsHexadecimalAlsoWhenItsRowsWereSetAside) {
    client.run("create table t(v blob)");
    ASSERT_EQ(client.execute(std::string(kEndless) +
                             "insert into t select iif(n <= 1001, 'text', x'ff10') from c limit 1002 returning v"),
              KvxStatus::Success);
    // A change sets the waiting rows aside before anything has read them.
    KvxStatement change;
    ASSERT_EQ(KVXStmtPrepare2(client.error, client.connection, change, "delete from t", KvxOrigin::User),
              KvxStatus::Success);
    ASSERT_EQ(KVXStmtExecute(client.error, change, KvxExecuteMode::Default), KvxStatus::Success);
    KvxStatement returned;
    ASSERT_EQ(KVXStmtGetNextResult(client.error, client.statement, returned), KvxStatus::Success);
    const std::string rows = client.fetch(returned);
    ASSERT_GE(rows.size(), 10u);
    EXPECT_EQ(rows.substr(rows.size() - 10), "text, FF10");
}

TEST_F(Sqlite, AFailedFetchFollowsTheRowsBeforeIt) {
    // Row 1001 is text in a column already typed as Number. The rows before it still arrive, and
    // the error follows even though 12 looks like a number.
    EXPECT_TRUE(
        client.run(std::string(kEndless) + "select iif(n <= 1000, n, '12') from c").ends_with("1000, error 1722"));
    // The third row asks for abs of the smallest 64-bit integer, which has no positive
    // counterpart: -9223372036854775805 - 3 is -9223372036854775808.
    EXPECT_EQ(client.run(std::string(kEndless) + "select abs(-9223372036854775805 - n) > 0 from c"),
              "1, 1, error 1426");
    EXPECT_EQ(KVXStmtFetch(client.error, client.statement), KvxStatus::NoData);
}

TEST_F(Sqlite, NumbersItsErrors) {
    client.run("create table t(id integer primary key, n not null check (n > 0), up references t)");
    client.run("create trigger g before delete on t begin select raise(abort, 'keep it'); end;");
    client.run("insert into t values (1, 1, null)");
    const std::pair<std::string_view, int> cases[] = {
        {"insert into t values (1, 1, null)", kvn::kUniqueViolated},
        {"insert into t values (2, null, null)", kvn::kNullNotAllowed},
        {"insert into t values (2, 0, null)", kvn::kCheckViolated},
        {"insert into t values (2, 1, 9)", kvn::kForeignKeyViolated},
        {"insert into t values (2, 1, 9) returning id", kvn::kForeignKeyViolated},
        {"insert into t values (2)", kvn::kValueCountMismatch},
        {"delete from t", kvn::kRaisedByUser},
        {"create table t(x)", kvn::kNameInUse},
        {"drop trigger nothing_like_it", kvn::kNoSuchObject},
        {"rollback to never", kvn::kNoSuchSavepoint},
        {"vacuum", kvn::kTransactionActive},
        {"pragma foreign_keys = off", kvn::kTransactionActive},
        {"select ?", kvn::kUnboundPlaceholder},
        {"select @name", kvn::kUnboundPlaceholder},
        {"-- nothing", kvn::kSyntaxError},
        {"select json('{')", kvn::kDatabaseError},
        {"begin delete from t; loop null; end loop; end;", kvn::kNotSupported},
    };
    for (const auto& [sql, code] : cases) {
        client.execute(sql);
        EXPECT_THAT(client.codes(), ElementsAre(code)) << sql;
    }
    EXPECT_EQ(client.run("select id from t"), "1");
}

TEST_F(Sqlite, AChangeThatFailsHalfwayLeavesNoRowOfItsOwn) {
    for (const char* sql : {"create table tray(id integer primary key, weight int) strict", "create table intake(n)",
                            "create trigger sorter after insert on intake begin insert into tray values (7, 7); "
                            "select raise(fail, 'jammed'); end",
                            "insert into tray values (1, 10), (2, 20)"})
        ASSERT_EQ(client.run(sql), "");
    // Each statement has made a change before it fails: the strict table refuses heavy, and x is
    // no integer key. With or fail and raise(fail), SQLite itself keeps the earlier changes of the
    // statement, so those have to be undone on top of it.
    for (const char* sql : {"insert into tray values (3, 30), (4, 'heavy')",
                            "update tray set weight = iif(id = 1, 11, 'heavy') returning id",
                            "insert or replace into tray select 1, 11 union all select 'x', 0",
                            "insert or fail into tray values (3, 30), (1, 10)", "insert into intake values (1)"}) {
        EXPECT_EQ(client.execute(sql), KvxStatus::Error) << sql;
        EXPECT_EQ(client.run("select * from tray"), "1|10, 2|20") << sql;
    }
}

TEST_F(Sqlite, SaysWhenTheWholeTransactionIsGone) {
    client.run("create table t(n)");
    // No n is below zero, so the insert finds no row and runs until the break. SQLite rolls back
    // the whole transaction when a write is interrupted, which is why table t is gone afterwards.
    executeAndBreak(std::string(kEndless) + "insert into t select n from c where n < 0");
    EXPECT_THAT(client.codes(), ElementsAre(kvn::kCancelled, kvn::kTransactionRolledBack));
    EXPECT_EQ(client.run("select * from t"), "error 942");

    client.run("create table t(n)");
    client.run("pragma max_page_count = 5");
    client.run("insert into t values (zeroblob(100000))");
    EXPECT_THAT(client.codes(), ElementsAre(kvn::kDiskFull, kvn::kTransactionRolledBack));
}

TEST_F(Sqlite, ABreakEndsTheWaitForALock) {
    // The other connection's uncommitted table holds the write lock, so the client waits. The
    // client had changed nothing, so no code for a lost transaction follows.
    test::Client other(logon);
    other.run("create table t(n)");
    executeAndBreak("create table u(n)");
    EXPECT_THAT(client.codes(), ElementsAre(kvn::kCancelled));
}

TEST_F(Sqlite, APragmaThatWritesWaitsForCommitUnlessItCannot) {
    EXPECT_EQ(client.run("pragma main.journal_mode = wal"), "wal");
    client.run("pragma user_version = 7");
    client.run("rollback");
    EXPECT_EQ(client.run("pragma user_version"), "0");
}

TEST_F(Sqlite, AChangeThatOnlyReadLeavesNoTransaction) {
    client.run("drop table if exists absent");
    // Vacuum fails inside a transaction, so its success shows that the drop of an absent table
    // left none open.
    EXPECT_EQ(client.run("vacuum"), "");
}

TEST_F(Sqlite, RefusesAFileThatIsNoDatabase) {
    const std::string notes = folder.write("notes.db", std::string(200, 'x'));
    EXPECT_THAT([&] { test::Client("/@" + notes); }, ThrowsMessage<std::runtime_error>(HasSubstr("KVN-01578")));
    EXPECT_THAT([&] { test::Client("/@" + folder.path("no/such.db")); },
                ThrowsMessage<std::runtime_error>(HasSubstr("KVN-01157")));
}

TEST_F(Sqlite, ARestrictedSessionOpensNoOtherFile) {
    const std::string path = folder.path("other.db");
    EXPECT_THAT([&] { test::Client("/@" + path, KvxAccess::Restricted); },
                ThrowsMessage<std::runtime_error>(HasSubstr("KVN-01031")));

    client.connection.setAccess(KvxAccess::Restricted);
    // The block builds its path with ||, so a look at the literal after attach is not enough to
    // refuse it.
    for (const std::string& sql :
         {"attach '" + path + "' as o", "begin attach '' || '" + path + "' as o; end;", "vacuum into '" + path + "'",
          "pragma temp_store_directory = '" + folder.path() + "'"})
        EXPECT_EQ(client.run(sql), "error 1031") << sql;
    EXPECT_EQ(client.run("vacuum"), "");
    EXPECT_FALSE(folder.has("other.db"));

    // With full access the same statement succeeds, so the refusal came from the restriction.
    client.connection.setAccess(KvxAccess::Full);
    EXPECT_EQ(client.run("vacuum into '" + path + "'"), "");
}

TEST_F(Sqlite, AnswersTheInterpreterOnAReadOnlyDatabase) {
    client.run("create table product_privs(product, userid, attribute, scope, numeric_value, char_value, date_value)");
    client.run("insert into product_privs(product, userid, attribute, char_value) values ('QORBEL', 'IN%', 'HOST', "
               "'DISABLED'), ('Qorbel', 'OMAR', 'SPOOL', 'DISABLED'), ('Q%', 'PUBLIC', 'roles', 'clerk')");
    client.run("commit");
    client.run("pragma query_only = on");
    EXPECT_EQ(client.run("delete from product_privs"), "error 16000");

    client.set("NMBIND_SHOW_OBJ", Varchar2, "%QUERY%");
    EXPECT_EQ(client.run(own::kUserName, kOwn), "INES");
    // IN% matches INES, the user of the logon, while the row for OMAR does not apply. The row
    // about roles is left to the query after this.
    EXPECT_EQ(client.run(own::kProductProfile, kOwn), "HOST|<null>|<null>|DISABLED|<null>");
    EXPECT_EQ(client.run(own::kWithheldRoles, kOwn), "clerk");
    EXPECT_EQ(client.run(own::kShowParameters, kOwn), "query_only|boolean|1");
    EXPECT_EQ(client.run(own::kContainerState, kOwn), "<null>|main");
}

TEST_F(Sqlite, TracesPlansAndPageReads) {
    client.run("create table t(n)");
    client.set("1", Varchar2, "P");
    client.run(own::fill(own::kExplainPlan, {"P", "select 1 from t union all select 2 from t"}), kOwn);
    // Each row is step, parent step and text, indented by two more blanks per level. The wording
    // is SQLite's, so the pattern fixes little beyond first letters and the scans of t.
    EXPECT_THAT(
        client.run(own::fill(own::kPlanTree, {own::kPlanTextIndent}), kOwn),
        testing::MatchesRegex(R"(0\|<null>\|C.*, 1\|0\|  L.*, 2\|1\|    SCAN t.*, 3\|0\|  U.*, 4\|3\|    SCAN t.*)"));

    EXPECT_EQ(client.run(own::kStatisticNames, kOwn), "3|consistent gets, 4|physical reads, 9|sorts (memory)");
    const auto counted = [&](const char* statistic) {
        return std::stoi(client.run(own::fill(own::kStatisticValues, {statistic}), kOwn));
    };
    const int pagesBefore = counted("3");
    // Asking must not count itself, or the differences taken below would be too large.
    EXPECT_EQ(counted("3"), pagesBefore);
    client.run("select * from t");
    EXPECT_GT(counted("3"), pagesBefore);

    // The sort of a finished statement still counts.
    const int sortsBefore = counted("9");
    // No index covers n, so the ordering needs a sorter, and one sort is counted even though t is
    // empty.
    client.run("select * from t order by n");
    EXPECT_EQ(counted("9"), sortsBefore + 1);
}

} // namespace
} // namespace qorbel
