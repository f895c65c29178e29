// An embedded session, driven as a host drives it.
#pragma once

#include "output/writer.h"
#include "qorbel/qorbel.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace qorbel::test {

struct SessionOptions {
    std::uint32_t mode = QORBEL_MODE_PLAIN;
    std::uint32_t restrictionLevel = 0;
    /// The allocation, counted from 1, that fails; 0 for none. When it stops the session from starting, started()
    /// says so.
    std::size_t failAllocation = 0;
};

/// Keeps what the session writes for the terminal, writes its files, answers its questions and counts its memory.
/// A block that is still allocated after the session has ended fails the test.
class TestSession {
public:
    struct Piece {
        OutputStream stream;
        std::string text;

        bool operator==(const Piece&) const = default;
    };

    explicit TestSession(SessionOptions options = {});
    TestSession(const TestSession&) = delete;
    TestSession& operator=(const TestSession&) = delete;
    ~TestSession();

    bool started() const { return session_ != nullptr; }
    SessionContext* handle() const { return session_; }
    SessionContext& context() const { return *session_; }

    /// Logs on, by default to an empty database in memory.
    bool connect(const std::string& identifier = "sqlite::memory:", const std::string& user = "/",
                 const std::string& password = "", std::uint32_t privilege = QORBEL_PRIVILEGE_NONE);

    /// Forgets the output so far, runs the text and returns output().
    std::string run(const std::string& text);

    /// Ends the session before the end of the scope, and returns whether szolmTerminate succeeded.
    bool terminate();

    /// What the terminal got, on all streams or on one, with tabs expanded. `pieces` has it as it came.
    std::string output() const;
    std::string output(OutputStream stream) const;

    /// Returns output() and forgets it.
    std::string takeOutput();

    std::vector<Piece> pieces;
    std::deque<std::string> answers; ///< the user's next lines; when they run out, the input has ended
    /// How the next reads end, one for each: a status other than QORBEL_READ_OK gives the next answer all the same,
    /// and fails. When they run out, reads succeed.
    std::deque<std::uint32_t> readStatuses;
    std::vector<std::string> prompts; ///< those that came with a request for input

    /// Sees every write first; returning false makes it fail.
    std::function<bool(const WriteRequest&)> onWrite;

    std::size_t allocations = 0; ///< asked for so far
    std::size_t failAllocation;  ///< as in SessionOptions
    std::size_t liveBlocks = 0;
    std::string watched;          ///< a text, such as a password, that no block should hold when it is freed
    std::size_t watchedFreed = 0; ///< the blocks that did

private:
    SessionContext* session_ = nullptr;
};

} // namespace qorbel::test
