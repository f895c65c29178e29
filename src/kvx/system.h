// The environment, the terminal, signals and processes.
#pragma once

#include "kvx/file.h"
#include "kvx/storage.h"

#include <optional>
#include <span>
#include <string_view>

namespace qorbel {

/// The value of an environment variable; nothing when it is not set.
std::optional<std::string_view> kvxSysGetEnv(const char* name);

/// Appends the system's description of an errno.
void kvxSysErrorText(Text& out, int osError);

/// Writes "heading: description" as a line on standard error, after any output still waiting for standard output.
void kvxSysPrintError(std::string_view heading, int osError);

/// Shows the prompt on standard output and reads a line from standard input, which a terminal does not echo.
/// The buffer receives at most `size` bytes, without the line end and without a terminator; the rest is dropped, and
/// the stream keeps no copy.
FileRead kvxSysPrompt(std::string_view prompt, char* buffer, std::size_t size);

/// How a process ended.
struct ProcessResult {
    enum class Outcome { Ended, NotStarted, Lost };

    Outcome outcome;
    int exitCode = 0; ///< 128 + n when signal n ended it
    int osError = 0;  ///< why it did not start, or why its end could not be learnt
};

/// Runs a program, looked for along PATH, with no shell between, and waits for it. `arguments` starts with the
/// program. Its output and errors are appended to `output` if that is given; else it shares the standard streams.
ProcessResult kvxSysRunProcess(std::span<const std::string_view> arguments, Text* output = nullptr);

/// Appends the text as one word of a shell command, whatever it holds.
void kvxSysQuoteForShell(Text& out, std::string_view text);

/// While one of these lives, SIGINT calls `handler(context)` and breaks off a waiting read, and writing to a closed
/// pipe is an error instead of the end of the process. SIGTERM and SIGHUP are handled too, for HeldEndingSignals. The
/// handler runs as a signal handler. There may be only one. A read that has yet to begin its wait is broken off as
/// well, until kvxSysForgetInterrupt.
class InterruptRegistration {
public:
    InterruptRegistration(void (*handler)(void* context), void* context);
    InterruptRegistration(const InterruptRegistration&) = delete;
    InterruptRegistration& operator=(const InterruptRegistration&) = delete;
    ~InterruptRegistration();
};

/// While one of these lives, a SIGTERM or SIGHUP that InterruptRegistration handles breaks off the work as SIGINT does,
/// and the process ends by it only when the last of them ends: so the work can first take back what it would leave
/// behind. At any other time, the signal ends the process at once.
class HeldEndingSignals {
public:
    HeldEndingSignals();
    HeldEndingSignals(const HeldEndingSignals&) = delete;
    HeldEndingSignals& operator=(const HeldEndingSignals&) = delete;
    ~HeldEndingSignals();
};

/// The interrupt has been dealt with, so that the next read of the terminal waits again.
void kvxSysForgetInterrupt();

/// Waits until `descriptor` has something to read. False when a SIGINT that InterruptRegistration handles came first,
/// however shortly before the wait, or came while it lasted.
bool kvxSysWaitForInput(int descriptor);

} // namespace qorbel
