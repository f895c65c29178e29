// SET INSTANCE attaches to a database that answers, and reads what it can of it before anyone logs on.
#include "support/folder.h"
#include "support/loopback.h"
#include "support/postgres.h"
#include "support/program.h"
#include "support/session.h"

#include "db/connection.h"

#include <gmock/gmock.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

namespace qorbel::test {
namespace {

using testing::HasSubstr;
using testing::MatchesRegex;
using Clock = std::chrono::steady_clock;
using std::chrono::seconds;

/// The instance that stands before each SET that fails.
const std::string kOldInstance = "sqlite::memory:";

/// Takes every connection and never says a word, as a server that hangs would.
class SilentServer {
public:
    SilentServer() {
        const LoopbackListener listener = listenOnLoopback();
        listener_ = listener.socket;
        port_ = listener.port;
        acceptor_ = std::jthread([this](const std::stop_token& ended) { holdCallers(ended); });
    }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;
    ~SilentServer() {
        acceptor_.request_stop();
        acceptor_.join();
        close(listener_);
    }

    std::string identifier() const { return "127.0.0.1:" + std::to_string(port_) + "/postgres"; }
    std::string address() const { return "127.0.0.1, port " + std::to_string(port_); }

    /// Waits until someone has connected, and so waits for an answer.
    void awaitCaller() const {
        const Clock::time_point patience = Clock::now() + seconds(30);
        while (callers_ == 0 && Clock::now() < patience)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_GT(callers_, 0) << "nobody called";
    }

private:
    void holdCallers(const std::stop_token& ended) {
        std::vector<int> held;
        for (pollfd waiting{listener_, POLLIN, 0}; !ended.stop_requested();) {
            if (poll(&waiting, 1, 20) <= 0)
                continue;
            held.push_back(accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC));
            ++callers_;
        }
        for (const int caller : held)
            close(caller);
    }

    int listener_ = -1;
    int port_ = 0;
    std::atomic<int> callers_ = 0;
    std::jthread acceptor_;
};

/// The program on a terminal, with the old instance set and libpq's connect_timeout as given (0: none).
Launch programWithTimeout(const std::string& timeout) {
    return {.arguments = {"-S", "/nolog"}, .environment = {"PGCONNECT_TIMEOUT=" + timeout}};
}

/// What shows, after the SET has failed, once SHOW INSTANCE shows the old instance.
std::string showOldInstance(Terminal& terminal) {
    terminal.type("show instance\n");
    return terminal.waitFor("instance \"" + kOldInstance + "\"\n");
}

seconds since(Clock::time_point start) {
    return std::chrono::duration_cast<seconds>(Clock::now() - start);
}

// A SIGINT stops the wait for a server that takes the connection and never answers; the SET fails, and the instance
// before it stands.
TEST(Instance, ABreakEndsTheWaitForAServerThatNeverAnswers) {
    const SilentServer silent;
    Terminal terminal(programWithTimeout("0"));
    terminal.type("set instance " + kOldInstance + "\nset instance " + silent.identifier() + "\n");
    silent.awaitCaller();
    const Clock::time_point broken = Clock::now();
    kill(terminal.pid(), SIGINT);
    terminal.waitFor("KVN-01013: ");
    EXPECT_LT(since(broken), seconds(5));
    showOldInstance(terminal);
}

TEST(Instance, ACancelFromAHostThreadEndsTheWaitForAServerThatNeverAnswers) {
    const SilentServer silent;
    TestSession session;
    session.run("set instance " + kOldInstance);
    Clock::time_point cancelled;
    std::jthread canceller([&] {
        silent.awaitCaller();
        cancelled = Clock::now();
        szolmCancel(session.handle());
    });
    EXPECT_THAT(session.run("set instance " + silent.identifier() + "\n"), HasSubstr("KVN-01013: "));
    canceller.join();
    EXPECT_LT(since(cancelled), seconds(5));
    EXPECT_EQ(session.run("show instance\n"), "instance \"" + kOldInstance + "\"\n");
    EXPECT_TRUE(session.context().connection->serverAttached);
    EXPECT_EQ(std::string_view(session.context().connection->identifier), kOldInstance);
}

// Without a break, the probe gives up after libpq's connect_timeout, or after a bound of its own when none is set.
TEST(Instance, GivesUpOnAServerThatNeverAnswers) {
    const SilentServer silent;
    for (const auto& [timeout, longest] : {std::pair{"2", seconds(2)}, {"0", seconds(10)}}) {
        Terminal terminal(programWithTimeout(timeout));
        terminal.type("set instance " + kOldInstance + "\n");
        terminal.waitFor(kOldInstance + "\n");
        const Clock::time_point asked = Clock::now();
        terminal.type("set instance " + silent.identifier() + "\n");
        EXPECT_THAT(showOldInstance(terminal), HasSubstr("KVN-12541: no server answers at " + silent.address() + "\n"))
            << timeout;
        EXPECT_GE(since(asked), longest - seconds(1)) << timeout;
        EXPECT_LT(since(asked), longest + seconds(5)) << timeout;
    }
}

TEST(Instance, IsASqliteFileThatOpensOrThatALogonCanMake) {
    const TempFolder folder;
    folder.write("notes.db", std::string(1024, 'x'));
    TestSession session;

    EXPECT_THAT(session.run("set instance sqlite:" + folder.path("new.db") + "\n"), MatchesRegex("SQLite [0-9.]+\n"));
    EXPECT_FALSE(folder.has("new.db"));
    EXPECT_THAT(session.run("define _k_release\n"), MatchesRegex("DEFINE _K_RELEASE *= \"1201000200\" \\(CHAR\\)\n"));

    for (const std::string& refused : {folder.path("none/x.db"), folder.path("notes.db")}) {
        const std::string output = session.run("set instance sqlite:" + refused + "\nshow instance\n");
        EXPECT_THAT(output, MatchesRegex("(.|\n)*KVN-[0-9]+: [^\n]*" + refused + "\n(.|\n)*")) << refused;
        EXPECT_THAT(output, testing::EndsWith("instance \"sqlite:" + folder.path("new.db") + "\"\n")) << refused;
    }

    // When the old instance has gone as well, none is left.
    const std::string gone = folder.write("gone/x.db", "");
    session.run("set instance sqlite:" + gone + "\n");
    std::filesystem::remove_all(folder.path("gone"));
    EXPECT_THAT(session.run("set instance sqlite:" + folder.path("none/x.db") + "\nshow instance\ndefine _k_version\n"),
                testing::EndsWith("unable to open database file: " + gone +
                                  "\n\n\ninstance \"local\"\nDEFINE _K_VERSION      = \"\" (CHAR)\n"));
}

/// The program with only the given PostgreSQL defaults, so that no password of the tests' own can log on.
ProgramResult runWithDefaults(const std::string& script, std::vector<std::string> defaults,
                              std::vector<std::string> arguments = {"-S", "-L", "/nolog"}) {
    for (const char* cleared : {"PGPASSWORD=", "PGPASSFILE=/nonexistent/passwords", "PGUSER=nobody"})
        defaults.insert(defaults.begin(), cleared);
    return runProgram({.arguments = std::move(arguments), .input = script, .environment = defaults});
}

TEST(Instance, IsAServerThatAnswers) {
    const ProgramResult result = runWithDefaults("set instance 127.0.0.1:1/postgres\nshow instance\n", {});
    EXPECT_THAT(result.output, MatchesRegex("(.|\n)*KVN-[0-9]+: no server answers at 127.0.0.1, port 1\n"
                                            "(.|\n)*instance \"local\"\n"));
}

// Before anyone logs on, SET INSTANCE tells the release, which is the call interface's, and what the server says of
// itself: its version where libpq's own defaults log on without a password, else only what it is. What the session
// before it told is not kept.
TEST(Instance, TellsTheReleaseAndWhatTheServerSaysOfItselfBeforeALogon) {
    const PostgresDatabase database;
    const std::string script = "connect " + database.logon() + "\ndisconnect\nset instance " + database.identifier() +
                               "\nprompt &_K_RELEASE\ndefine _k_version\n";
    const std::vector<std::string> logsOn{"PGUSER=" + database.user(), "PGPASSWORD=" + database.password()};
    const std::string version = "PostgreSQL " + database.run("show server_version");
    for (const auto& [defaults, told] :
         {std::pair{std::vector<std::string>{}, std::string("PostgreSQL")}, std::pair{logsOn, version}}) {
        const ProgramResult result = runWithDefaults(script, defaults, {"-L", "/nolog"});
        EXPECT_THAT(result.output,
                    testing::EndsWith("SQL> " + told + "\nSQL> 1201000200\nSQL> DEFINE _K_VERSION      = \"" + told +
                                      "\" (CHAR)\nSQL> "))
            << told;
    }
}

} // namespace
} // namespace qorbel::test
