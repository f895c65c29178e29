#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace qorbel {

/// The lines of server output that wait to be shown. It starts disabled, and drops what it is given while it is.
class OutputBuffer {
public:
    /// Starts keeping lines, at most `limit` bytes of them at a time; 0 is no limit.
    void enable(std::size_t limit);

    /// Stops keeping lines and drops those that wait.
    void disable();

    void putLine(std::string_view line);

    /// Takes the oldest line, valid until the next call. After the last one it throws, once, if lines were lost.
    std::optional<std::string_view> takeLine();

    /// Whether a line may be lost, as the buffer keeps lines and has a limit.
    bool isBounded() const { return enabled_ && limit_ != 0; }

    /// Throws, once, if lines were lost. A block calls it to fail as soon as its output passes the limit; the lines
    /// that were kept still wait to be taken.
    void failIfOverflowed();

    /// Forgets that lines were lost, for a statement that failed by itself: its failure is the one to report.
    void forgetLoss() { overflowed_ = false; }

private:
    std::deque<std::string> lines_;
    std::string taken_;
    std::size_t limit_ = 0;
    std::size_t used_ = 0;
    bool enabled_ = false;
    bool overflowed_ = false;
};

} // namespace qorbel
