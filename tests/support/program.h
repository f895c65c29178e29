// The stand-alone program, run to its end or driven on a pseudo-terminal.
#pragma once

#include "support/folder.h"

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qorbel::test {

/// How to start the program. The variables that it reads (LOCAL, SQLPATH, EDITOR ...) are unset unless given here.
struct Launch {
    std::vector<std::string> arguments{};
    std::string input{};                    ///< all of standard input; a Terminal takes none
    std::vector<std::string> environment{}; ///< NAME=value
    const TempFolder* folder = nullptr;     ///< the working folder; an empty one when none is given
    std::string program = QORBEL_PROGRAM;   ///< another, such as /bin/sh, finds qorbel in $QORBEL
    std::string user{};                     ///< the account to run as, if not the tests' own; only root can
};

struct ProgramResult {
    int status; ///< 128 + n when signal n ended it
    std::string output;
    std::string errors;
};

ProgramResult runProgram(const Launch& launch);

/// The start of a shell command that runs the rest with mounts of its own, which vanish with it.
std::string withOwnMounts();

/// The program on a terminal of its own. Waits poll, and fail the test when their time is up. A program that still
/// runs at the end of the scope is killed.
class Terminal {
public:
    explicit Terminal(const Launch& launch);
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;
    ~Terminal();

    /// Types keys: "\n" is Enter, "\x03" Ctrl-C and "\x04" Ctrl-D.
    void type(std::string_view keys) const;

    /// Waits until `text` shows, and returns what has shown since the last wait, up to and including it.
    std::string waitFor(std::string_view text);

    /// Waits for the end of the program and returns its status.
    int waitForExit();

    /// All that has shown so far, the terminal's echo included, without carriage returns.
    const std::string& screen() const { return screen_; }
    pid_t pid() const { return process_; }

private:
    bool readMore();

    std::optional<TempFolder> ownFolder_;
    int terminal_ = -1;
    pid_t process_ = -1;
    std::string screen_;
    std::size_t seen_ = 0;
};

} // namespace qorbel::test
