// The program against real clusters.
#include "support/cluster.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace qorbel::test {
namespace {

using testing::AllOf;
using testing::ContainsRegex;
using testing::EndsWith;
using testing::HasSubstr;
using testing::MatchesRegex;
using testing::Not;
using testing::StartsWith;

const std::string kStarted = "Started the instance.\nMounted the database.\nOpened the database.\n";
const std::string kAborted = "Stopped the instance.\n";
const std::string kStopped = "Closed the database.\nDismounted the database.\n" + kAborted;
const std::string kUndone = "KVN-02091: all uncommitted changes have been undone\n";

/// Polls; false when the condition has not come true within half a minute.
bool eventually(const std::function<bool()>& condition) {
    using namespace std::chrono_literals;
    for (const auto end = std::chrono::steady_clock::now() + 30s; !condition();) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

class RealCluster : public testing::Test {
protected:
    Launch launch(const std::string& script, const std::string& logon) const {
        return cluster.launchAsOwner({"-S", "/nolog"}, "set tab off feedback off pagesize 0 linesize 300\nconnect " +
                                                           logon + "\n" + script + "\n");
    }

    std::string run(const std::string& script, const std::string& logon) const {
        return runProgram(launch(script, logon)).output;
    }

    std::string run(const std::string& script) const { return run(script, cluster.logon() + " as sysdba"); }

    ThrowawayCluster cluster;
};

/// The options that a refusal of SHUTDOWN lists, "takes A, B [C] or D", in small letters and without brackets.
std::vector<std::string> offeredModes(std::string refusal) {
    const std::string prefix = "QB2-0717: SHUTDOWN takes ";
    if (!refusal.starts_with(prefix) || !refusal.ends_with("\n"))
        return {refusal};
    refusal = refusal.substr(prefix.size(), refusal.size() - prefix.size() - 1);
    std::ranges::transform(refusal, refusal.begin(), [](unsigned char c) { return std::tolower(c); });
    std::erase_if(refusal, [](char c) { return c == '[' || c == ']'; });
    std::vector<std::string> modes;
    for (std::size_t start = 0; start < refusal.size();) {
        const std::size_t comma = std::min(refusal.find(", ", start), refusal.find(" or ", start));
        modes.push_back(refusal.substr(start, comma - start));
        start = comma == std::string::npos ? comma : refusal.find(' ', comma + 1) + 1;
    }
    return modes;
}

TEST_F(RealCluster, CommittedWorkSurvivesEveryWayOfStopping) {
    const std::string connect = "connect " + cluster.logon() + " as sysdba\n";
    EXPECT_THAT(runProgram(cluster.launchAsOwner({"/nolog"}, connect + "select 1;\nshutdown abort\n")).output,
                AllOf(HasSubstr("Logged on; the instance is not running.\n"),
                      HasSubstr("KVN-01034: the instance is not"), Not(HasSubstr(kAborted))));
    EXPECT_EQ(run("whenever sqlerror exit\nstartup quiet\ncreate table stops (how text);"), kStarted);

    // Every way that SHUTDOWN offers for a word that it does not know stops the cluster.
    const std::vector<std::string> modes = offeredModes(run("shutdown now"));
    EXPECT_THAT(modes, testing::ElementsAre("normal", "immediate", "abort"));
    for (const std::string& mode : modes) {
        EXPECT_EQ(run("insert into stops values ('" + mode + "');\ncommit;\nshutdown " + mode),
                  mode == "abort" ? kAborted : kStopped);
        EXPECT_FALSE(cluster.isRunning()) << mode;
        EXPECT_EQ(run("startup quiet"), kStarted);
    }
    EXPECT_EQ(run("create table seen as select pg_postmaster_start_time() t;\ncommit;\nstartup force quiet\n"
                  "select 'restarted' from seen where t < pg_postmaster_start_time();"),
              kStarted + "restarted\n");
    cluster.kill();
    EXPECT_EQ(run("startup force quiet\nselect how from stops;"), kStarted + "normal\nimmediate\nabort\n");
}

TEST_F(RealCluster, UncommittedWorkIsNeverLostInSilence) {
    cluster.start();
    EXPECT_EQ(run("create table t (n int);\ncommit;\nvariable c refcursor\nexecute open :c for select 1\n"
                  "insert into t values (1);\nshutdown\nshutdown immediate\nstartup quiet\n"
                  "insert into t values (2);\nstartup force quiet\nselect 'rows: ' || count(*) from t;"),
              "KVN-01453: this session has uncommitted changes; COMMIT or ROLLBACK first\n" + kUndone + kStopped +
                  kStarted + kUndone + kStarted + "rows: 0\n");
}

TEST_F(RealCluster, AServerKilledInTheMidstOfWorkIsAnErrorAndAFailure) {
    cluster.start();
    // A commit runs this trigger, which leaves a mark and then waits to be killed.
    const std::string committing = cluster.folder().path("committing");
    const std::string trigger = "begin copy (select) to ''" + committing + "''; perform pg_sleep(60); return null; end";
    run("create table t (n int);\ncreate function slow() returns trigger language plpgsql as '" + trigger +
        "';\n/\ncreate constraint trigger slow after insert on t deferrable initially deferred for each row\n"
        "execute function slow();\ncommit;");
    const TempFolder folder;
    const std::string endless = "select n from (select generate_series(1, 1e12::bigint) as n, pg_sleep(0.0001)) slow";
    const std::pair<std::string, std::function<void(Terminal&)>> cases[] = {
        {endless + ";", [](Terminal& terminal) { terminal.waitFor(" 1000\n"); }},
        {"commit;", [&](Terminal&) { EXPECT_TRUE(eventually([&] { return std::filesystem::exists(committing); })); }},
        {"set copycommit 1 arraysize 100\ncopy to /@copy.db create big using " + endless,
         [&](Terminal&) {
             EXPECT_TRUE(eventually(
                 [&] { return folder.has("copy.db") && std::filesystem::file_size(folder.path("copy.db")) > 10'000; }));
         }},
    };
    for (const auto& [work, underWay] : cases) {
        Terminal terminal({.arguments = {"-S", cluster.logon()}, .folder = &folder});
        terminal.type("set pagesize 0 tab off\ninsert into t values (1);\n" + work + "\nexit\n");
        underWay(terminal);
        cluster.kill();
        EXPECT_EQ(terminal.waitForExit(), 1) << work;
        EXPECT_THAT(terminal.screen(),
                    AllOf(HasSubstr("KVN-03135"), HasSubstr("KVN-02091"), Not(HasSubstr("Committed"))))
            << work;
        cluster.start();
    }
    EXPECT_EQ(run("select count(*) from t;"), "         0\n");
}

TEST_F(RealCluster, StartsWithTheOptionsOfTheLastStart) {
    const std::string port = freePort();
    cluster.start("-p " + port + " -c \"cluster_name=it's mine\"");
    Launch viaSocket = launch("shutdown\nstartup quiet\nselect current_setting('cluster_name');",
                              ThrowawayCluster::credentials() + "@:" + port + "/postgres as sysdba");
    viaSocket.environment.push_back("PGHOST=" + cluster.folder().path());
    EXPECT_EQ(runProgram(viaSocket).output, kStopped + kStarted + "it's mine\n");
}

TEST_F(RealCluster, ReportsItsMemoryAndItsLog) {
    const std::string summary = run("startup");
    const std::string total = std::to_string(std::stol(run("select sum(allocated_size) from pg_shmem_allocations;")));
    EXPECT_THAT(summary, ContainsRegex("\nTotal System Global Area +" + total + " bytes\n"));
    EXPECT_THAT(run("show sga"), HasSubstr("\nShared buffers              8388608 bytes\n"));
    EXPECT_THAT(run("archive log list"), StartsWith("Logs are kept:        no\nArchived on its own:  no\n"));

    // An archiver that always fails leaves the closed log waiting.
    cluster.configure("archive_mode = on\narchive_command = 'false'");
    run("startup force\ncreate table t (n int);\ncommit;");
    const int closed = std::stoi(run("select floor((pg_current_wal_insert_lsn() - '0/0') / 1048576);"));
    EXPECT_THAT(run("archive log next\narchive log list"),
                MatchesRegex("Closed 1 log for archiving.\nLogs are kept: +yes\nArchived on its own: +yes\n"
                             "Archived to: +false\nOldest log on line: +[0-9]+\nNext log to archive: +" +
                             std::to_string(closed) + "\nLog being written: +" + std::to_string(closed + 1) + "\n"));
    EXPECT_THAT(run("recover database"), StartsWith("KVN-00264: no recovery is needed"));
}

TEST_F(RealCluster, WhatHasNoCounterpartIsRefusedBeforeAnythingHappens) {
    const auto refusal = MatchesRegex("KVN-03001: [^\n]* is not supported by PostgreSQL\n");
    for (const std::string options : {"nomount", "mount", "restrict", "pfile=x", "open read only", "upgrade", "open x"})
        EXPECT_THAT(run("startup " + options), refusal) << options;
    EXPECT_FALSE(cluster.isRunning());

    cluster.start();
    for (const char* command :
         {"startup force mount", "shutdown transactional", "archive log stop", "archive log next to x", "kvndebug x"})
        EXPECT_THAT(run(command), refusal) << command;
    EXPECT_THAT(run("startup"), StartsWith("KVN-01081: "));
    EXPECT_TRUE(cluster.isRunning());
}

TEST_F(RealCluster, OnlyItsOwnerWithAPrivilegedLogonControlsIt) {
    const auto expectRefusal = [&](const Launch& attempt, const std::string& reason) {
        EXPECT_THAT(runProgram(attempt).output,
                    AllOf(ContainsRegex("KVN-01031: [^\n]*" + reason), Not(HasSubstr("ed the"))));
    };
    const auto expectAllRefused = [&](const std::string& command) {
        Launch attempt = launch(command, cluster.logon() + " as sysdba");
        Launch restricted = attempt;
        restricted.arguments = {"-S", "-R", "1", "/nolog"};
        expectRefusal(restricted, "restricted session");
        attempt.environment.push_back("PGDATA=");
        expectRefusal(attempt, "PGDATA is not set");
        attempt.environment.push_back("PGDATA=/");
        expectRefusal(attempt, "only the owner");
    };
    expectAllRefused("startup");
    EXPECT_FALSE(cluster.isRunning());

    cluster.start();
    expectAllRefused("shutdown abort");
    for (const char* command : {"shutdown abort", "startup force", "archive log next", "recover"})
        expectRefusal(launch(command, cluster.logon()), "privileged logon");
    EXPECT_THAT(run("shutdown abort", "warden/wrong@" + cluster.identifier() + " as sysdba"), HasSubstr("KVN-01017"));
    EXPECT_TRUE(cluster.isRunning());
}

TEST_F(RealCluster, ACommandAtAnotherServerTouchesNeither) {
    const std::string elsewhere = "KVN-01031: this server is not the cluster in PGDATA";
    const ThrowawayCluster other;
    for (const std::string& logon : {other.logon(), "/@127.0.0.2:" + cluster.port() + "/postgres"})
        EXPECT_THAT(run("startup", logon + " as sysdba"), AllOf(HasSubstr("KVN-01034"), HasSubstr(elsewhere)));
    EXPECT_FALSE(cluster.isRunning() || other.isRunning());

    cluster.start();
    other.start();
    for (const char* command : {"shutdown", "shutdown abort", "startup force"})
        EXPECT_THAT(run(command, other.logon() + " as sysdba"), StartsWith(elsewhere));
    EXPECT_TRUE(cluster.isRunning() && other.isRunning());
}

TEST_F(RealCluster, AFailureOfPgCtlIsAnErrorWithItsText) {
    cluster.start();
    cluster.configure("shared_preload_libraries = 'no_such_library'");
    const ProgramResult result = runProgram(launch(
        "create table t (n int);\nwhenever sqlerror exit sql.sqlcode\nstartup force;", cluster.logon() + " as sysdba"));
    EXPECT_THAT(result.output, AllOf(StartsWith("KVN-00600: pg_ctl ended with status 1\npg_ctl: "),
                                     HasSubstr("no_such_library"), EndsWith(kUndone), Not(HasSubstr("Started"))));
    EXPECT_EQ(result.status, 600 % 256);
}

TEST_F(RealCluster, NormalWaitsForTheOtherSessionsHoweverLongTheyTake) {
    const auto refusesLogons = [&] {
        return run("select 1;", cluster.logon()).find("shutting down") != std::string::npos;
    };
    const std::string stopping = "the instance lets no new session in, and stops when the last one ends\n";
    for (const bool userStopsWaiting : {false, true}) {
        cluster.start();
        Terminal other({.arguments = {"-S", cluster.logon()}});
        other.type("select 6 * 7 || '!';\n");
        other.waitFor("42!");

        Launch owner = cluster.launchAsOwner({"-S", cluster.logon() + " as sysdba"});
        owner.environment.push_back("PGCTLTIMEOUT=1"); // pg_ctl's own wait would give up after a second
        Terminal stopper(owner);
        stopper.type("shutdown normal\n");
        ASSERT_TRUE(eventually(refusesLogons));
        std::this_thread::sleep_for(std::chrono::seconds(2));
        EXPECT_TRUE(cluster.isRunning());
        if (userStopsWaiting) {
            stopper.type("\x03");
            EXPECT_THAT(stopper.waitFor(stopping),
                        AllOf(StartsWith("shutdown normal\n^CKVN-01013: "), Not(HasSubstr("not running"))));
            other.type("select 'still ' || 'here';\n");
            other.waitFor("still here\n");
            // A privileged session that comes now is let in only to control the instance, which is not called stopped
            EXPECT_THAT(
                runProgram(cluster.launchAsOwner({"/nolog"}, "connect " + cluster.logon() +
                                                                 " as sysdba\nset linesize 200\nselect 1;\n"))
                    .output,
                AllOf(HasSubstr("Logged on; the instance runs, but lets no new session in.\n"),
                      HasSubstr(
                          "KVN-01034: the instance runs, but lets no new session in: the database system is shutting "
                          "down\n"),
                      Not(HasSubstr("not running"))));
            stopper.type("select 1;\n");
            // The error ends with two blank lines: wait for them too, or the echo of the next command could come first
            EXPECT_THAT(stopper.waitFor("when the last one ends\n\n\n"),
                        HasSubstr("KVN-01034: the instance is shutting down: it lets no new session in"));
            stopper.type("shutdown immediate\n");
            EXPECT_EQ(stopper.waitFor(kStopped), "shutdown immediate\n" + kStopped);
        } else {
            other.type("exit\n");
            EXPECT_EQ(other.waitForExit(), 0);
            EXPECT_EQ(stopper.waitFor(kStopped), "shutdown normal\n" + kStopped);
        }
        EXPECT_FALSE(cluster.isRunning());
    }
}

} // namespace
} // namespace qorbel::test
