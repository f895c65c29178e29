/*
 * Starts programs in forked children and gathers what they print. runProgram gives the child files
 * for its standard streams and reads them after its end, while Terminal keeps the controlling side
 * of a pseudo-terminal and adds to screen_ as output arrives. In both cases the child goes through
 * become, which sets up variables, folder and account before the exec, and statusOf reaps it. A
 * child may be reaped only once, so Terminal sets process_ to -1 when it has done so.
 */
#include "support/program.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdlib>
#include <system_error>

namespace qorbel::test {
namespace {

constexpr int kPatienceMilliseconds = 30'000;
constexpr int kSignalExitBase = 128;
constexpr int kCannotRun = 127;
constexpr std::array kVariablesRead{"LOCAL",  "KORVAN_SID", "KORVAN_HOME",         "SQLPATH",
                                    "VISUAL", "EDITOR",     "NLS_LENGTH_SEMANTICS"};

bool switchUser(const std::string& name) {
    const passwd* account = getpwnam(name.c_str());
    // The groups must change before setuid, which gives up the right to change them.
    return account != nullptr && setgroups(0, nullptr) == 0 && setgid(account->pw_gid) == 0 &&
           setuid(account->pw_uid) == 0;
}

/// Turns a forked child into the program.
[[noreturn]] void become(Launch launch, const std::string& folder) {
    for (const char* name : kVariablesRead)
        unsetenv(name);
    setenv("QORBEL", QORBEL_PROGRAM, 1);
    // putenv keeps the pointer and not a copy. The strings belong to launch, which lives until the
    // exec because this function does not return.
    for (std::string& setting : launch.environment)
        putenv(setting.data());
    std::vector<char*> arguments{launch.program.data()};
    for (std::string& argument : launch.arguments)
        arguments.push_back(argument.data());
    arguments.push_back(nullptr);
    // The folder is entered before the account changes, since mkdtemp opens a folder to its owner
    // alone.
    if (chdir(folder.c_str()) == 0 && (launch.user.empty() || switchUser(launch.user)))
        execv(arguments.front(), arguments.data());
    // _exit skips the exit handlers and the buffered output that the child has copied from the
    // tests.
    _exit(kCannotRun);
}

void redirect(int descriptor, const std::string& path, int flags) {
    // A failed open passes -1 on to dup2, so one check covers both. The duplicate does not inherit
    // O_CLOEXEC and stays open in the program, while the original closes at the exec.
    if (dup2(open(path.c_str(), flags | O_CLOEXEC, S_IRUSR | S_IWUSR), descriptor) < 0)
        _exit(kCannotRun);
}

pid_t checked(pid_t forked) {
    if (forked < 0)
        throw std::system_error(errno, std::generic_category(), "fork");
    return forked;
}

int statusOf(pid_t process) {
    int status = 0;
    waitpid(process, &status, 0);
    // A program killed by SIGKILL, signal 9, gives 128 + 9 = 137, as in a shell.
    return WIFSIGNALED(status) ? kSignalExitBase + WTERMSIG(status) : WEXITSTATUS(status);
}

} // namespace

ProgramResult runProgram(const Launch& launch) {
    // Files take the output without a reader, so the parent can wait for the end first; a full
    // pipe would block the child.
    const TempFolder streams;
    const TempFolder emptyFolder;
    streams.write("input", launch.input);
    const pid_t process = checked(fork());
    if (process == 0) {
        redirect(STDIN_FILENO, streams.path("input"), O_RDONLY);
        redirect(STDOUT_FILENO, streams.path("output"), O_WRONLY | O_CREAT);
        redirect(STDERR_FILENO, streams.path("errors"), O_WRONLY | O_CREAT);
        become(launch, (launch.folder != nullptr ? *launch.folder : emptyFolder).path());
    }
    const int status = statusOf(process);
    return {status, streams.read("output"), streams.read("errors")};
}

std::string withOwnMounts() {
    // Another user is root in a namespace of his own.
    return geteuid() == 0 ? "unshare -m " : "unshare -rm ";
}

Terminal::Terminal(const Launch& launch) {
    // The member keeps the empty folder alive for as long as the program may work in it.
    const TempFolder& folder = launch.folder != nullptr ? *launch.folder : ownFolder_.emplace();
    process_ = checked(forkpty(&terminal_, nullptr, nullptr, nullptr));
    if (process_ == 0)
        become(launch, folder.path());
    // Programs started later must not hold this terminal open.
    fcntl(terminal_, F_SETFD, FD_CLOEXEC);
}

Terminal::~Terminal() {
    // After waitForExit the number is -1, which kill would take as every process that it may
    // signal.
    if (process_ > 0) {
        kill(process_, SIGKILL);
        statusOf(process_);
    }
    close(terminal_);
}

void Terminal::type(std::string_view keys) const {
    EXPECT_EQ(write(terminal_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
}

/// False when the program has closed the terminal. One that stays silent for too long is killed.
bool Terminal::readMore() {
    pollfd waiting{terminal_, POLLIN, 0};
    if (poll(&waiting, 1, kPatienceMilliseconds) <= 0) {
        ADD_FAILURE() << "the program fell silent after:\n" << screen_;
        if (process_ > 0)
            kill(process_, SIGKILL);
        return false;
    }
    std::array<char, BUFSIZ> block{};
    const ssize_t length = read(terminal_, block.data(), block.size());
    // On Linux the read fails, rather than returning 0, once the program's side is closed, so both
    // count as the end.
    if (length <= 0)
        return false;
    std::remove_copy(block.begin(), block.begin() + length, std::back_inserter(screen_), '\r');
    return true;
}

std::string Terminal::waitFor(std::string_view text) {
    while (screen_.find(text, seen_) == std::string::npos) {
        if (!readMore()) {
            ADD_FAILURE() << '"' << text << "\" did not follow; the screen shows:\n" << screen_;
            return screen_.substr(seen_);
        }
    }
    // With "ab> cd> " on the screen, the first wait for "> " returns "ab> " and moves seen_ to 4;
    // the second returns "cd> " and moves it to 8.
    const std::size_t start = std::exchange(seen_, screen_.find(text, seen_) + text.size());
    return screen_.substr(start, seen_ - start);
}

int Terminal::waitForExit() {
    while (readMore()) {
    }
    return statusOf(std::exchange(process_, -1));
}

} // namespace qorbel::test
