/*
 * Drives sessions through the calls a host program makes, and checks the returned statuses
 * together with the text that is delivered. A few tests call the C functions directly with stub
 * callbacks; the others go through TestSession, which collects the output and can pass each write
 * to a test's own function. The last tests cancel a session from inside its write callback or from
 * another thread, so the order in which threads are stopped and joined matters there.
 */
#include "support/folder.h"
#include "support/postgres.h"
#include "support/session.h"

#include <gmock/gmock.h>

#include <atomic>
#include <thread>

namespace qorbel::test {
namespace {

using testing::HasSubstr;
using testing::Not;

std::uint32_t writeNothing(ApiInstance*, WriteRequest*) {
    return QORBEL_SUCCESS;
}

std::uint32_t readNothing(ApiInstance*, ReadRequest* request) {
    request->status = QORBEL_READ_END;
    return QORBEL_FAILURE;
}

// Returning null alone could go unnoticed, so the call itself is recorded as a test failure.
void* allocateNothing(ApiInstance*, std::uint32_t) {
    ADD_FAILURE() << "the host's allocator was called";
    return nullptr;
}

TEST(Embedding, InitiateRefusesBadArguments) {
    const struct {
        std::uint32_t level, version, mode;
        ApiWriteOutput write = writeNothing;
        // Rows that give only three numbers take both stubs from these defaults; the last two rows
        // replace one stub each with null.
        ApiReadInput read = readNothing;
    } cases[] = {{4, 11, 0}, {0, 9, 0}, {0, 12, 0}, {0, 11, 4}, {0, 11, 0, nullptr}, {0, 11, 0, writeNothing, nullptr}};
    for (const auto& [level, version, mode, write, read] : cases) {
        SessionContext* session = nullptr;
        EXPECT_EQ(szolmInitiate(&session, level, version, nullptr, nullptr, nullptr, write, read, mode),
                  QORBEL_FAILURE);
        EXPECT_EQ(session, nullptr);
    }
}

TEST(Embedding, AnIncompleteSetOfMemoryFunctionsIsNotUsed) {
    SessionContext* session = nullptr;
    // Only the first of the three memory functions is given, so the session must leave it alone
    // and still start. The call also shows that level 3, version 10 and mode 3 are accepted.
    ASSERT_EQ(szolmInitiate(&session, 3, 10, allocateNothing, nullptr, nullptr, writeNothing, readNothing, 3),
              QORBEL_SUCCESS);
    EXPECT_EQ(szolmTerminate(session), QORBEL_SUCCESS);
}

TEST(Embedding, ACallbackCanBeReplaced) {
    TestSession session;
    const auto silent = reinterpret_cast<ApiCallback>(writeNothing);
    EXPECT_EQ(szolmRegisterCallback(session.handle(), 14, silent), QORBEL_FAILURE);
    EXPECT_EQ(szolmRegisterCallback(session.handle(), QORBEL_CALLBACK_WRITE, nullptr), QORBEL_FAILURE);
    EXPECT_EQ(szolmRegisterCallback(nullptr, QORBEL_CALLBACK_WRITE, silent), QORBEL_FAILURE);
    // The three refused registrations must have left the first callback in place, so this text
    // still arrives.
    EXPECT_EQ(session.run("prompt heard"), "heard\n");
    EXPECT_EQ(szolmRegisterCallback(session.handle(), QORBEL_CALLBACK_WRITE, silent), QORBEL_SUCCESS);
    EXPECT_EQ(session.run("prompt unheard"), "");
}

TEST(Embedding, ExitEndsTheTextButNotTheSession) {
    TestSession session;
    EXPECT_EQ(session.run("define kept = yes\nexit 4\nprompt not reached"), "");
    // The variable was defined before EXIT in the previous text, so its value shows that the
    // session outlived it.
    EXPECT_EQ(session.run("prompt &kept"), "yes\n");
}

TEST(Embedding, AnExitOrACancelDoesNotSpoilTheNextCall) {
    TestSession session;
    session.run("whenever sqlerror exit");
    EXPECT_FALSE(session.connect("/no/such/folder/any.db"));
    // Nothing is running here, so the cancel has nothing to stop. Neither it nor the exit asked
    // for on an error may carry over into the next connect.
    szolmCancel(session.handle());
    EXPECT_TRUE(session.connect());
    EXPECT_THAT(session.run("select 6 * 7;"), HasSubstr("42"));
}

TEST(Embedding, APasswordReachesTheServerAsItIs) {
    PostgresDatabase database;
    // The password holds a blank, quotes, a slash, an at sign and a privilege clause, the marks by
    // which a logon text is divided.
    const std::string password = R"(a "b"/c@d AS SYSDBA)";
    const std::string user = database.addUser(password);
    TestSession web({.mode = QORBEL_MODE_WEB});
    // This is the password up to its first blank. Its refusal shows that the server does check
    // passwords, so the next logon cannot succeed with a shortened one.
    EXPECT_FALSE(web.connect(database.identifier(), user, "a"));
    EXPECT_TRUE(web.connect(database.identifier(), user, password)) << web.output();
}

TEST(Embedding, ConnectReportsMissingArguments) {
    TestSession session;
    const CountedText none{"", 0};
    // The numbers in the message follow the arguments: user and identifier are passed, though
    // empty, and count as 1, while the null password counts as 0.
    EXPECT_EQ(szolmConnect(session.handle(), &none, nullptr, &none, 0), QORBEL_FAILURE);
    EXPECT_THAT(session.takeOutput(), HasSubstr("internal error 2580 (1, 0, 1)"));
    EXPECT_FALSE(session.connect("", ""));
    EXPECT_THAT(session.output(), HasSubstr("internal error 2581"));
}

TEST(Embedding, APasswordCannotChangeTheTargetOrThePrivilege) {
    const TempFolder folder;
    // If these passwords were joined unquoted into a connect string, they would name other.db or
    // ask for SYSDBA. The third also closes a quote early, in case the password is merely put
    // between quotes.
    for (const std::string& password : {"x@" + folder.path("other.db"), std::string("x AS SYSDBA"),
                                        "x\"@" + folder.path("other.db") + " AS SYSDBA \""}) {
        TestSession session;
        ASSERT_TRUE(session.connect(folder.path("meant.db"), "robin", password)) << session.output();
        EXPECT_EQ(session.run("prompt [&_privilege]"), "[]\n");
    }
    EXPECT_FALSE(folder.has("other.db"));
}

TEST(Embedding, TheWebTraceNeverShowsAPassword) {
    // The second pair has the password in the user text, after a slash. Both must leave the same
    // trace, which is written even though the logon fails.
    for (const auto& [user, password] : {std::pair("robin", "hush"), std::pair("robin/hush", "")}) {
        TestSession session({.mode = QORBEL_MODE_WEB});
        EXPECT_FALSE(session.connect("127.0.0.1:1/none", user, password, QORBEL_PRIVILEGE_SYSOPER));
        EXPECT_EQ(session.output(OutputStream::ConnectTrace),
                  "QB2-0902: connect string = robin/(hidden)@127.0.0.1:1/none AS SYSOPER");
        EXPECT_THAT(session.output(), HasSubstr("QB2-0927"));
    }
}

TEST(Embedding, DisconnectAndTerminateCommit) {
    const TempFolder folder;
    const std::string database = folder.path("kept.db");
    TestSession session;
    ASSERT_TRUE(session.connect(database));
    // EXITCOMMIT is off, so the commits have to come from the disconnect and the terminate
    // themselves. Row 1 depends on the first and row 2 on the second; only both together give the
    // sum 3.
    session.run("set exitcommit off\ncreate table t (n integer);\ninsert into t values (1);");
    EXPECT_EQ(szolmDisconnect(session.handle()), QORBEL_SUCCESS);
    ASSERT_TRUE(session.connect(database));
    session.run("insert into t values (2);");
    EXPECT_TRUE(session.terminate()) << session.output();

    TestSession later;
    ASSERT_TRUE(later.connect(database));
    EXPECT_THAT(later.run("select 'sum ' || sum(n) from t;"), HasSubstr("sum 3\n"));
}

TEST(Embedding, ACommitThatFailsAtTheEndIsReported) {
    const PostgresDatabase database;
    TestSession session;
    // The deferred constraint lets both equal values in and is checked only at the commit, which
    // is left to the terminate.
    session.run("connect " + database.logon() +
                "\ncreate table t (n integer unique deferrable initially deferred);\ninsert into t values (1), (1);");
    EXPECT_THAT(session.takeOutput(), Not(HasSubstr("KVN-")));
    EXPECT_FALSE(session.terminate());
    EXPECT_THAT(session.output(OutputStream::Messages), HasSubstr("duplicate key"));
}

TEST(Embedding, TerminateFailsWhenWorkWasLost) {
    // A deferred foreign key makes the commit fail, and the work is lost whether that commit is
    // the script's or the session's last. Writes to /dev/full fail for want of space, and closing
    // the spool file does not make up for it. EXIT FAILURE loses no work, so the terminate still
    // succeeds.
    const struct {
        const char* text;
        bool succeeds;
    } cases[] = {
        {"create table t (n integer);\ninsert into t values (1);", true},
        {"exit failure", true},
        {"create table p (n integer primary key);\n"
         "create table c (n integer references p deferrable initially deferred);\ninsert into c values (1);",
         false},
        {"create table p (n integer primary key);\n"
         "create table c (n integer references p deferrable initially deferred);\ninsert into c values (1);\ncommit;",
         false},
        {"spool /dev/full\nprompt lost", false},
        {"spool /dev/full\nprompt lost\nspool off", false},
    };
    for (const auto& [text, succeeds] : cases) {
        TestSession session;
        ASSERT_TRUE(session.connect());
        session.run(text);
        EXPECT_EQ(session.terminate(), succeeds) << text << '\n' << session.output();
    }
}

// A server that has gone takes nothing with it when nothing was pending: the session ends well, as the program does.
TEST(Embedding, TerminateFailsWhenALostServerTookWorkWithIt) {
    const PostgresDatabase postgres;
    for (const bool pending : {false, true}) {
        TestSession session;
        ASSERT_TRUE(session.connect(postgres.identifier(), PostgresDatabase::user(), PostgresDatabase::password()));
        // The new table leaves a transaction open, while the select leaves nothing to commit.
        session.run(pending ? "create table kept (n integer);" : "select 1 as n;");
        postgres.dropOtherConnections();
        EXPECT_THAT(session.run("select 2 as n;"), HasSubstr("KVN-03135"));
        // Emptying the output here lets the check below see only what the terminate adds.
        session.takeOutput();
        EXPECT_EQ(session.terminate(), !pending);
        if (!pending) {
            EXPECT_EQ(session.output(), "");
        }
    }
}

TEST(Cancel, AbandonsTheScriptsAndAHalfEnteredStatement) {
    const TempFolder folder;
    // With ECHO on, the lines of the statement are written as they are read, so 'stop here'
    // reaches the callback before the semicolon has ended the statement.
    folder.write("inner.sql", "set echo on\nselect 'never'\n, 'stop here'\n;\nprompt inner end\n");
    const std::string outer = folder.write("outer.sql", "@@inner\nprompt outer end\n");
    TestSession session;
    ASSERT_TRUE(session.connect());
    session.onWrite = [&](const WriteRequest& request) {
        if (std::string_view(request.buffer, request.length).find("stop here") != std::string_view::npos)
            szolmCancel(session.handle());
        return true;
    };
    // Nothing may follow the echoed line: the prompts of the inner script, the outer script and
    // the text itself are all abandoned.
    EXPECT_THAT(session.run("@" + outer + "\nprompt text end"), testing::EndsWith(", 'stop here'\n"));
    // ECHO is still on from the inner script, so the command is shown as well. Had the
    // half-entered statement survived, this line would have been added to it instead of run.
    EXPECT_EQ(session.run("prompt fresh"), "prompt fresh\nfresh\n");
}

TEST(Cancel, FromAnotherThreadStopsAnEndlessQuery) {
    TestSession session;
    ASSERT_TRUE(session.connect());
    std::atomic<bool> started = false;
    // The assignment yields true, which is also the callback's answer that the write succeeded.
    session.onWrite = [&](const WriteRequest&) { return started = true; };
    std::jthread canceller([&](const std::stop_token& returned) {
        // The cancel is repeated every 50 milliseconds until the run has returned, because the
        // first write comes before the endless query starts.
        for (; !returned.stop_requested(); std::this_thread::sleep_for(std::chrono::milliseconds(50))) {
            if (started)
                szolmCancel(session.handle());
        }
    });
    const std::string output = session.run("prompt go\nwith recursive n(i) as (select 1 union all select i + 1 from n) "
                                           "select max(i) from n;\nprompt after");
    canceller.request_stop();
    // The thread must have ended before the next query, or a late cancel could hit that one.
    canceller.join();
    EXPECT_THAT(output, Not(HasSubstr("after")));
    EXPECT_THAT(session.run("select 6 * 7;"), HasSubstr("42"));
}

// Sessions share nothing that they change: side by side on threads of their own, each gives the report that it gives
// alone, while another one is being cancelled.
TEST(Sessions, RunSideBySideOnThreads) {
    constexpr int kSessionsPerDatabase = 3, kRounds = 5;
    const std::string report = "set pagesize 9 linesize 50\ncolumn n format 990.99 heading 'Number|so far'\n"
                               "break on tens skip 1\ncompute sum avg of n on tens\nttitle center 'Side by side'\n"
                               "with recursive c(n) as (select 1 union all select n + 1 from c where n < 40) "
                               "select n / 10 as tens, n * 1.25 as n from c order by 1, 2;\n";
    const PostgresDatabase postgres;
    const auto logOn = [&](TestSession& session, int index) {
        return index % 2 == 0
                   ? session.connect()
                   : session.connect(postgres.identifier(), PostgresDatabase::user(), PostgresDatabase::password());
    };
    // Each database has its own reference text, at 0 for the default one and at 1 for PostgreSQL,
    // matching the parity that logOn() uses.
    std::string alone[2];
    for (int index = 0; index < 2; ++index) {
        TestSession session;
        ASSERT_TRUE(logOn(session, index));
        alone[index] = session.run(report);
        ASSERT_THAT(alone[index], HasSubstr("Side by side"));
    }

    std::atomic<int> mismatches = 0;
    std::atomic<bool> finished = false;
    TestSession cancelled;
    ASSERT_TRUE(cancelled.connect());
    std::jthread canceller([&] {
        while (!finished) {
            szolmCancel(cancelled.handle());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    std::jthread endless([&] {
        for (int round = 0; round < kRounds; ++round)
            cancelled.run("with recursive n(i) as (select 1 union all select i + 1 from n) select max(i) from n;");
    });
    {
        std::vector<std::jthread> workers;
        for (int index = 0; index < 2 * kSessionsPerDatabase; ++index) {
            // The index is captured by value because the loop changes it while the threads run.
            workers.emplace_back([&, index] {
                TestSession session;
                // A failed logon counts as a mismatch, since an ASSERT here would only leave the
                // thread's function.
                if (!logOn(session, index)) {
                    ++mismatches;
                    return;
                }
                for (int round = 0; round < kRounds; ++round)
                    mismatches += session.run(report) != alone[index % 2];
            });
        }
    }
    // The order matters: each endless query ends only by a cancel, so the canceller must keep
    // going until this thread is done. Setting finished first could leave the join waiting for
    // ever.
    endless.join();
    finished = true;
    EXPECT_EQ(mismatches, 0);
}

} // namespace
} // namespace qorbel::test
