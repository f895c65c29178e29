#include "kvx/system.h"

#include "kvx/scope.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace qorbel {
namespace {

constexpr int kSignalExitBase = 128;
constexpr std::size_t kErrorTextSize = 256;

// A signal handler has no other way to its session. Only the stand-alone program registers one.
std::atomic<void (*)(void*)> interruptHandler = nullptr;
std::atomic<void*> interruptContext = nullptr;
std::atomic<bool> interruptPending = false;

void onInterrupt(int) {
    const int interruptedErrno = errno;
    interruptPending = true;
    if (const auto handler = interruptHandler.load())
        handler(interruptContext.load());
    errno = interruptedErrno;
}

/// Unlike an ignored signal, a handled one has its default action again in a child process.
void onClosedPipe(int) {}

/// Calls are not restarted after the handler, so that a read at the prompt returns.
void handleSignal(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

/// A program started under nohup, for one, is to go on ignoring SIGHUP.
void handleUnlessIgnored(int signal, void (*handler)(int)) {
    struct sigaction current {};
    if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler != SIG_IGN)
        handleSignal(signal, handler);
}

// How many HeldEndingSignals live, and the first SIGTERM or SIGHUP that came meanwhile, or 0.
std::atomic<int> endingHeld = 0;
std::atomic<int> heldEnding = 0;

/// Ends the process as the signal would have, had it not been handled. In a handler, the signal is blocked until it
/// returns.
void endBySignal(int signal) {
    handleSignal(signal, SIG_DFL);
    if (raise(signal) != 0)
        _exit(kSignalExitBase + signal);
}

void onEndingSignal(int signal) {
    if (endingHeld == 0) {
        endBySignal(signal);
        return;
    }
    // A second signal would only break off the work that takes back the first one's.
    int none = 0;
    if (heldEnding.compare_exchange_strong(none, signal))
        onInterrupt(signal);
}

/// Keeps a terminal on standard input from echoing until the end of the scope.
class EchoOff {
public:
    EchoOff() : isTerminal_(tcgetattr(STDIN_FILENO, &saved_) == 0) {
        termios quiet = saved_;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL);
        apply(quiet);
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;
    ~EchoOff() { apply(saved_); }

private:
    void apply(const termios& modes) const {
        if (isTerminal_)
            tcsetattr(STDIN_FILENO, TCSANOW, &modes);
    }

    termios saved_{};
    bool isTerminal_;
};

/// Starts the process, with its output and errors sent to `outputDescriptor` unless that is negative. Returns the
/// errno.
int spawn(pid_t& process, std::span<const std::string_view> arguments, int outputDescriptor) {
    std::vector<std::string> words(arguments.begin(), arguments.end());
    std::vector<char*> pointers;
    pointers.reserve(words.size() + 1);
    for (std::string& word : words)
        pointers.push_back(word.data());
    pointers.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const ScopeExit release([&] { posix_spawn_file_actions_destroy(&actions); });
    if (outputDescriptor >= 0) {
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, outputDescriptor, STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, outputDescriptor, STDERR_FILENO);
    }
    return posix_spawnp(&process, pointers.front(), &actions, nullptr, pointers.data(), environ);
}

ProcessResult waitFor(pid_t process) {
    int status = 0;
    while (waitpid(process, &status, 0) < 0) {
        if (errno != EINTR)
            return {ProcessResult::Outcome::Lost, 0, errno};
    }
    const int exitCode = WIFSIGNALED(status) ? kSignalExitBase + WTERMSIG(status) : WEXITSTATUS(status);
    return {ProcessResult::Outcome::Ended, exitCode};
}

ProcessResult runProcess(std::span<const std::string_view> arguments, int outputDescriptor) {
    pid_t process = 0;
    if (const int osError = spawn(process, arguments, outputDescriptor))
        return {ProcessResult::Outcome::NotStarted, 0, osError};
    return waitFor(process);
}

} // namespace

std::optional<std::string_view> kvxSysGetEnv(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::optional<std::string_view>(value) : std::nullopt;
}

void kvxSysErrorText(Text& out, int osError) {
    std::array<char, kErrorTextSize> text{};
    out.append(strerror_r(osError, text.data(), text.size()));
}

void kvxSysPrintError(std::string_view heading, int osError) {
    std::array<char, kErrorTextSize> text{};
    // This is the report of a failure, and a failure to make it has nowhere left to go.
    static_cast<void>(std::fflush(stdout));
    static_cast<void>(std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(heading.size()), heading.data(),
                                   strerror_r(osError, text.data(), text.size())));
}

FileRead kvxSysPrompt(std::string_view prompt, char* buffer, std::size_t size) {
    // The echo goes off before the prompt shows, so that the quickest answer is still hidden.
    const EchoOff echoOff;
    kvxFileWrite(stdout, prompt);
    kvxFileFlush(stdout);
    FileRead line = kvxFileRead(stdin, buffer, size);
    if (line.status == FileReadStatus::Truncated)
        kvxFileSkipLine(stdin);
    kvxFileWipeConsumedInput(stdin);
    while (line.length > 0 && (buffer[line.length - 1] == '\n' || buffer[line.length - 1] == '\r'))
        --line.length;
    kvxFileWrite(stdout, "\n");
    return line;
}

ProcessResult kvxSysRunProcess(std::span<const std::string_view> arguments, Text* output) {
    if (output == nullptr)
        return runProcess(arguments, -1);

    // Not a pipe: a server that the program leaves running would hold it open for ever.
    const int capture = memfd_create("qorbel-output", MFD_CLOEXEC);
    if (capture < 0)
        return {ProcessResult::Outcome::NotStarted, 0, errno};
    const ScopeExit release([&] { close(capture); });
    const ProcessResult result = runProcess(arguments, capture);
    std::array<char, BUFSIZ> block{};
    off_t offset = 0;
    for (ssize_t length = 0; (length = pread(capture, block.data(), block.size(), offset)) > 0; offset += length)
        output->append(block.data(), static_cast<std::size_t>(length));
    return result;
}

void kvxSysQuoteForShell(Text& out, std::string_view text) {
    out += '\'';
    for (const char byte : text) {
        if (byte == '\'')
            out += R"('\'')";
        else
            out += byte;
    }
    out += '\'';
}

void kvxSysForgetInterrupt() {
    interruptPending = false;
}

bool kvxSysWaitForInput(int descriptor) {
    if (interruptHandler.load() == nullptr || descriptor < 0)
        return true;
    // With SIGINT held back, one that came before the wait is seen here, and one that comes during it ends the wait:
    // ppoll lets it through only while it waits.
    sigset_t interrupt;
    sigset_t previous;
    sigemptyset(&interrupt);
    sigaddset(&interrupt, SIGINT);
    pthread_sigmask(SIG_BLOCK, &interrupt, &previous);
    pollfd waiting{descriptor, POLLIN, 0};
    while (!interruptPending && ppoll(&waiting, 1, nullptr, &previous) < 0 && errno == EINTR) {
    }
    const bool interrupted = interruptPending;
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return !interrupted;
}

InterruptRegistration::InterruptRegistration(void (*handler)(void*), void* context) {
    interruptContext = context;
    interruptHandler = handler;
    handleSignal(SIGINT, onInterrupt);
    handleSignal(SIGPIPE, onClosedPipe);
    handleUnlessIgnored(SIGTERM, onEndingSignal);
    handleUnlessIgnored(SIGHUP, onEndingSignal);
}

InterruptRegistration::~InterruptRegistration() {
    // The signals stay handled: a late Ctrl-C must not kill the process in the middle of its last commit.
    interruptHandler = nullptr;
}

HeldEndingSignals::HeldEndingSignals() {
    ++endingHeld;
}

HeldEndingSignals::~HeldEndingSignals() {
    if (--endingHeld == 0) {
        if (const int signal = heldEnding.exchange(0))
            endBySignal(signal);
    }
}

} // namespace qorbel
