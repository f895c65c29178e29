#include "db/connection.h"
#include "support/postgres.h"
#include "support/program.h"
#include "support/scripted_driver.h"
#include "support/session.h"

#include <gmock/gmock.h>

#include <fcntl.h>
#include <libpq-fe.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>

namespace qorbel::test {
namespace {

using testing::AllOf;
using testing::ContainsRegex;
using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;

constexpr const char* kChanged = "The new password is set.\n";
constexpr const char* kUnchanged = "The password stays as it was.\n";

std::string keptPassword(const TestSession& session) {
    return std::string(connUnmaskPassword(session.context()).view());
}

TEST(Password, ChangesAPostgresPasswordOnlyForWhoKnowsTheOldOne) {
    PostgresDatabase database;
    const std::string user = database.addUser("first try");
    database.run("alter role " + user + " set log_statement = 'all'");
    TestSession session;
    ASSERT_TRUE(session.connect(database.identifier(), user, "first try"));

    session.answers = {"guess", "it's new", "it's new"};
    EXPECT_THAT(session.run("password \"" + user + "\"\n"), EndsWith(kUnchanged));
    session.answers = {"first try", "it's new", "it's new"};
    EXPECT_THAT(session.run("password\n"), EndsWith(kChanged));
    // The test server's log is its standard error.
    EXPECT_THAT(database.run("select encode(pg_read_binary_file('/proc/self/fd/2'), 'escape')"),
                AllOf(ContainsRegex(user + "\"? .*PASSWORD 'SCRAM"), Not(HasSubstr("s new"))));

    EXPECT_FALSE(TestSession().connect(database.identifier(), user, "first try"));
    EXPECT_TRUE(TestSession().connect(database.identifier(), user, "it's new"));
}

TEST(Password, ShowsNowhereOnceThePasswordIsInTheCommandLineAndEchoSpoolAndErrorLoggingAreOn) {
    PostgresDatabase database;
    const std::string first = "Velvet-Pike-31", second = "Amber-Heron-57";
    const std::string user = database.addUser(first);
    const std::string at = "@" + database.identifier();
    const std::string logon = user + "/" + first + at;
    const std::string lines[] = {
        "set echo on",
        "spool job",
        "set errorlogging on",
        "copy from " + logon + " to " + logon + " create copied using select 1 as i",
        "copy from " + logon + " create missed using select * from nowhere",
        "connect " + user + "/" + first + "!" + at,
        "connect " + logon,
        "password",
        "connect " + user + "/" + second + at,
        "set errorlogging on",
        "select * from nowhere;",
        "spool off",
        "exit",
    };
    const TempFolder folder;
    std::string script;
    for (const std::string& line : lines)
        script += line + "\n";
    folder.write("job.sql", script);

    Terminal terminal({.arguments = {logon, "@job"}, .folder = &folder});
    terminal.waitFor("Present password: ");
    std::string listing;
    std::getline(std::ifstream("/proc/" + std::to_string(terminal.pid()) + "/cmdline"), listing);
    terminal.type(first + "\n" + second + "\n" + second + "\n");
    EXPECT_EQ(terminal.waitForExit(), 0);

    const std::string logged = database.run("select string_agg(statement || ' ' || message, '|') from qberrorlog");
    EXPECT_THAT(logged, AllOf(HasSubstr("nowhere"), HasSubstr("KVN-00942")));
    EXPECT_THAT(terminal.screen(), AllOf(HasSubstr(kChanged), HasSubstr("connect " + user + "/********@")));
    const std::string seen[] = {listing, terminal.screen(), folder.read("job.LST"), logged};
    for (const std::string& where : seen)
        EXPECT_THAT(where, AllOf(Not(HasSubstr(first)), Not(HasSubstr(second)))) << where;
}

/// Larger mappings are a sanitizer's shadow of the address space, terabytes that only reserve room and hold no text
/// of the program's; its own heap and stack are far smaller.
constexpr std::uint64_t kLargestRegionScanned = std::uint64_t{1} << 32;
/// Memory is read a piece at a time, so that a large region needs no copy of its own size.
constexpr std::size_t kScanPiece = std::size_t{1} << 20;

/// How often `text` lies in the region [from, to) of a process's memory, read through `memory`.
std::size_t copiesInRegion(int memory, std::uint64_t from, std::uint64_t to, std::string_view text) {
    std::size_t copies = 0;
    std::string bytes(kScanPiece + text.size() - 1, '\0');
    // Each piece after the first starts with the last bytes of the one before, so that a copy across two is found.
    for (std::uint64_t at = from; at < to; at += kScanPiece) {
        const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), to - at));
        // The kernel's own pages, such as [vvar], cannot be read, and hold nothing of ours.
        const ssize_t length = pread(memory, bytes.data(), wanted, static_cast<off_t>(at));
        if (length <= 0)
            break;
        const std::string_view piece(bytes.data(), static_cast<std::size_t>(length));
        for (std::size_t found = piece.find(text); found != std::string_view::npos; found = piece.find(text, found + 1))
            if (found < kScanPiece)
                ++copies;
    }
    return copies;
}

/// How often `text` lies in the memory of a running process that the test has started.
std::size_t copiesInMemory(pid_t process, std::string_view text) {
    const std::string folder = "/proc/" + std::to_string(process);
    std::ifstream maps(folder + "/maps");
    const int memory = open((folder + "/mem").c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_GE(memory, 0) << "the program's memory cannot be read";
    std::size_t copies = 0;
    std::string start;
    std::string end;
    std::string permissions;
    std::string rest;
    while (std::getline(std::getline(maps, start, '-') >> end >> permissions, rest)) {
        const std::uint64_t from = std::stoull(start, nullptr, 16);
        const std::uint64_t to = std::stoull(end, nullptr, 16);
        if (permissions.starts_with('r') && to - from <= kLargestRegionScanned)
            copies += copiesInRegion(memory, from, to, text);
    }
    close(memory);
    return copies;
}

/// A line to type, and what shows once the program has taken it.
struct Step {
    std::string line;
    std::string shown = "\nSQL> ";
};

/// Types the lines, and counts the copies of the secret that the program holds once it has done them all, as it waits
/// for the next.
std::size_t copiesLeftBehind(const std::vector<Step>& steps, std::string_view secret) {
    const TempFolder folder;
    folder.write("job.sql", "set echo on\nspool job\nconnect robin/" + std::string(secret) + "@job.db\n");
    // Longer than a terminal takes in one line.
    folder.write("huge.sql", "connect robin/" + std::string(secret) + "@" + std::string(9000, 'h') + ".db\n");
    Terminal terminal({.arguments = {"/nolog"}, .folder = &folder});
    terminal.waitFor("SQL> ");
    for (const auto& [line, shown] : steps) {
        terminal.type(line + "\n");
        terminal.waitFor(shown);
    }
    return copiesInMemory(terminal.pid(), secret);
}

TEST(Password, LeavesNoCopyInMemoryOnceTheCommandIsDone) {
    const std::string secret = "Zq9xThirdPw99";
    const std::string logon = "robin/" + secret + "@";
    const std::string loggedOn = "Logged on.\nSQL> ";
    const std::string refused = "is not run\nSQL> ";
    const std::string tooLong(2600, 'd');
    const std::vector<Step> cases[] = {
        {{"connect " + logon + "pw3.db", loggedOn}},
        {{"connect robin@pw3.db", "Password: "}, {secret, loggedOn}},
        {{"copy from " + logon + "a.db to " + logon + "b.db create t using select 1 as i", "at robin@b.db.\nSQL> "}},
        // The typed answer is shorter than the line before it, which the read of it did not overwrite.
        {{"copy from robin@a.db to " + logon + "b.db create tz using select 1 as i", "Password for FROM: "},
         {"F4fromTyped8", "at robin@b.db.\nSQL> "},
         {"show user"},
         {"prompt three"}},
        {{"@job", loggedOn}},
        {{"set cmdsep on"}, {"connect " + logon + "pw3.db; prompt next", "\nnext\nSQL> "}},
        {{"connect " + logon + "no/such/folder/pw3.db", "pw3.db\n\n\nSQL> "}},
        // Lines too long to be run.
        {{"connect " + logon + tooLong + ".db", refused}},
        {{"connect " + logon + "pw3.db -", "> "}, {tooLong, refused}},
        {{"set cmdsep on"}, {"prompt first; connect " + logon + tooLong + ".db", refused}},
        {{"@huge", refused}},
        {{"connect", "User name: "}, {logon + tooLong + ".db", "2498 bytes\nSQL> "}},
        // Hidden answers too long to be taken, with the secret in the part that does not fit.
        {{"connect robin@pw3.db", "Password: "}, {std::string(2499, 'p') + secret, "2498 bytes\nSQL> "}},
        {{"accept a char prompt 'p: ' hide", "p: "}, {std::string(241, 'a') + secret, "241 bytes\nSQL> "}},
    };
    for (const std::vector<Step>& steps : cases)
        EXPECT_EQ(copiesLeftBehind(steps, secret), 0U) << steps.front().line.substr(0, 60);
}

/// Starts the program with a pipe for its standard input, as `qorbel -S < pipe` does, feeds it the lines, and counts
/// the copies of the secret that it holds once it has shown `shown` and waits for more.
std::size_t copiesLeftByPipedLines(const std::string& lines, std::string_view shown, std::string_view secret) {
    const TempFolder folder;
    const std::string pipe = folder.path("input");
    EXPECT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    Terminal terminal({.arguments = {"-c", "exec \"$QORBEL\" -S < input"}, .folder = &folder, .program = "/bin/sh"});
    const int input = open(pipe.c_str(), O_WRONLY | O_CLOEXEC);
    EXPECT_GE(input, 0);
    EXPECT_EQ(write(input, lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
    terminal.waitFor(shown);
    const std::size_t copies = copiesInMemory(terminal.pid(), secret);
    close(input);
    return copies;
}

TEST(Password, ALogonReadFromAPipeAtTheStartLeavesNoCopyInMemory) {
    const std::string secret = "Pk3wPipedPw77";
    const std::string logon = "robin/" + secret + "@";
    const std::string cases[] = {
        logon + "pw3.db\n",
        // A logon that fails, and the one that the program asks for next.
        logon + "no/such/folder/pw3.db\n" + logon + "pw3.db\n",
        logon + std::string(2600, 'd') + ".db\nrobin/other@pw3.db\n",
        "robin@pw3.db\n" + secret + "\n",
    };
    for (const std::string& lines : cases)
        EXPECT_EQ(copiesLeftByPipedLines(lines + "prompt ready\n", "ready\n", secret), 0U) << lines.substr(0, 40);
}

TEST(Password, NoBlockOfAnOverlongCommandIsFreedWithItInside) {
    const std::string secret = "Jm5wLongLinePw";
    TestSession session;
    session.watched = secret;
    // Each line is longer than the one before, so that the reader's texts grow as they read them.
    session.run("connect robin/" + secret + "@sqlite::memory: -\n" + std::string(2600, 'x') + "\nconnect robin/" +
                secret + "@" + std::string(9000, 'h') + "\n");
    session.terminate();
    EXPECT_EQ(session.watchedFreed, 0U);
}

/// A text with every byte one higher, or with `by` -1 one lower: a form in which a secret can be kept without being
/// found in memory.
std::string shifted(std::string text, int by = 1) {
    for (char& byte : text)
        byte = static_cast<char>(byte + by);
    return text;
}

/// A process that logs on with nothing but libpq and waits, for a measure of the copies of a password that libpq itself
/// keeps. It is forked before the test knows the password, so that it inherits none, and is given it shifted.
class LibpqClient {
public:
    LibpqClient() {
        EXPECT_EQ(pipe2(request_, O_CLOEXEC), 0);
        EXPECT_EQ(pipe2(answer_, O_CLOEXEC), 0);
        process_ = fork();
        if (process_ == 0)
            serve();
    }
    LibpqClient(const LibpqClient&) = delete;
    LibpqClient& operator=(const LibpqClient&) = delete;
    ~LibpqClient() {
        kill(process_, SIGKILL);
        waitpid(process_, nullptr, 0);
        for (const int end : {request_[0], request_[1], answer_[0], answer_[1]})
            close(end);
    }

    /// Returns once the logon is made, with whether it was.
    bool logOn(const PostgresDatabase& database, const std::string& user, const std::string& shiftedPassword) {
        const std::string request =
            PostgresDatabase::port() + " " + database.name() + " " + user + " " + shiftedPassword + "\n";
        char made = 0;
        return write(request_[1], request.data(), request.size()) == static_cast<ssize_t>(request.size()) &&
               read(answer_[0], &made, 1) == 1 && made == 1;
    }

    pid_t pid() const { return process_; }

private:
    [[noreturn]] void serve() {
        std::string request(256, '\0');
        const ssize_t length = read(request_[0], request.data(), request.size());
        std::istringstream words(request.substr(0, static_cast<std::size_t>(std::max<ssize_t>(length, 0))));
        std::string port, name, user, password;
        words >> port >> name >> user >> password;
        password = shifted(password, -1);
        const char* keywords[] = {"host", "port", "dbname", "user", "password", nullptr};
        const char* values[] = {"127.0.0.1", port.c_str(), name.c_str(), user.c_str(), password.c_str(), nullptr};
        PGconn* connection = PQconnectdbParams(keywords, values, 0);
        explicit_bzero(password.data(), password.size());
        const char made = PQstatus(connection) == CONNECTION_OK ? 1 : 0;
        static_cast<void>(write(answer_[1], &made, 1));
        for (;;)
            pause();
    }

    int request_[2] = {-1, -1};
    int answer_[2] = {-1, -1};
    pid_t process_ = -1;
};

TEST(Password, AConnectedPostgresSessionKeepsNoMoreCopiesOfItThanLibpqDoes) {
    PostgresDatabase database;
    LibpqClient client;
    // Only in this form may the password lie in the program's own file, which the client has mapped.
    const std::string secret = shifted("Kx7PgSession41", -1);
    const std::string user = database.addUser(secret);
    ASSERT_TRUE(client.logOn(database, user, shifted(secret)));

    Terminal terminal({.arguments = {"/nolog"}});
    terminal.waitFor("SQL> ");
    terminal.type("connect " + user + "/" + secret + "@" + database.identifier() + "\n");
    terminal.waitFor("Logged on.\nSQL> ");
    terminal.type("show user\n");
    terminal.waitFor("\nSQL> ");
    const std::size_t libpqCopies = copiesInMemory(client.pid(), secret);
    EXPECT_GE(libpqCopies, 1U);
    EXPECT_LE(copiesInMemory(terminal.pid(), secret), libpqCopies);
}

TEST(Password, LeavesNoCopyOfANewPasswordInMemory) {
    PostgresDatabase database;
    const std::string user = database.addUser("Olive-Finch-12");
    const std::string secret = "Wq4yFourthPw77";
    const std::vector<Step> steps = {
        {"connect " + database.logon(), "Logged on.\nSQL> "},
        {"password " + user, "New password: "},
        {secret, "New password again: "},
        {secret, "The new password is set.\nSQL> "},
    };
    EXPECT_EQ(copiesLeftBehind(steps, secret), 0U);
    EXPECT_TRUE(TestSession().connect(database.identifier(), user, secret));
}

TEST(Password, SaysThatSqliteHasNoAccounts) {
    TestSession session;
    session.connect();
    session.answers = {"old", "new", "new"};
    EXPECT_THAT(session.run("password\n"), AllOf(HasSubstr("accounts"), EndsWith(kUnchanged)));
    EXPECT_TRUE(session.prompts.empty());
}

class ScriptedPassword : public testing::Test {
protected:
    void connect(const std::string& clause = "") { session.run("connect " + server.connectString() + clause + "\n"); }

    std::string sent() const {
        const ScriptedServer::PasswordChange& change = server.passwordChanges.at(server.passwordChanges.size() - 1);
        return change.user + "|" + change.oldPassword + "|" + change.newPassword;
    }

    ScriptedServer server;
    TestSession session;
};

TEST_F(ScriptedPassword, KeepsOnlyTheConnectedUsersNewPassword) {
    connect();
    session.answers = {"theirs", "theirs"};
    EXPECT_EQ(session.run("password \"Mixed\" ignored\n"),
              std::string("Setting a new password for \"Mixed\".\n") + kChanged);
    EXPECT_EQ(sent(), "\"Mixed\"||theirs");
    EXPECT_EQ(keptPassword(session), "open-sesame");

    session.answers = {"open-sesame", "mine", "mine"};
    session.run("password Tester\n");
    EXPECT_EQ(sent(), "Tester|open-sesame|mine");
    EXPECT_EQ(keptPassword(session), "mine");
}

TEST_F(ScriptedPassword, APrivilegedLogonSendsNoOldPasswordForItsAccount) {
    connect(" as sysdba");
    session.answers = {"mine", "mine"};
    session.run("password tester\n");
    EXPECT_EQ(sent(), "tester||mine");
    EXPECT_EQ(keptPassword(session), "mine");
}

TEST_F(ScriptedPassword, SendsNothingUnlessTheNewPasswordIsGivenTwice) {
    connect();
    session.answers = {"open-sesame", "mine", "mind"};
    EXPECT_THAT(session.run("password\n"), AllOf(HasSubstr("QB2-0650: "), EndsWith(kUnchanged)));
    session.answers = {"open-sesame", "mine"};
    EXPECT_THAT(session.run("password\n"), EndsWith(kUnchanged));
    EXPECT_TRUE(server.passwordChanges.empty());
}

TEST_F(ScriptedPassword, ReplacesAnExpiredPasswordAtLogon) {
    server.onLogon().fails(kvn::kPasswordExpired, "the password has expired").times(2);
    server.onPasswordChange().fails(1045, "no right to log on").times(1);
    session.answers = {"fresh", "fresh", "fresher", "fresher"};
    connect();
    EXPECT_THAT(session.output(), HasSubstr(kChanged));
    EXPECT_FALSE(connIsConnected(session.context()));

    connect();
    EXPECT_EQ(sent(), "tester|open-sesame|fresher");
    EXPECT_TRUE(connIsConnected(session.context()));
    EXPECT_EQ(keptPassword(session), "fresher");
}

} // namespace
} // namespace qorbel::test
