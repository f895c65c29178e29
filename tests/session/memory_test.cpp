/*
 * Runs sessions in which one chosen allocation fails, and checks what is reported and what still
 * works afterwards. The tests read the session's `allocations` count to choose the number they put
 * into `failAllocation`, or to show that the host was not asked at all. The last test uses the
 * same count to watch the scratch arena.
 */
#include "session/memory.h"
#include "support/session.h"

#include <gmock/gmock.h>

namespace qorbel::test {
namespace {

using testing::HasSubstr;

TEST(Memory, EveryFailedAllocationOfTheStartUpIsReportedAndLeavesNothingBehind) {
    // This run is there for its count; the loop then fails the first allocation, the second and so
    // on, each in a new session.
    const std::size_t needed = TestSession({.mode = QORBEL_MODE_WEB}).allocations;
    for (std::size_t failing = 1; failing <= needed; ++failing) {
        testing::internal::CaptureStderr();
        const TestSession session({.mode = QORBEL_MODE_WEB, .failAllocation = failing});
        const std::string told = testing::internal::GetCapturedStderr() + session.output();
        EXPECT_FALSE(session.started()) << failing;
        EXPECT_THAT(told, testing::AnyOf(HasSubstr("Unable to allocate dynamic memory\n"), HasSubstr("QB2-0591")));
    }
}

TEST(Memory, RunningOutStopsTheTextAndIsReportedOnce) {
    const std::string text = "define fruit = 'a value too long to be kept inline'\nprompt done";
    TestSession session;
    // The very next allocation fails. The count moves with each run, so the number is worked out
    // again before the second failure.
    session.failAllocation = session.allocations + 1;
    EXPECT_THAT(session.run(text), testing::MatchesRegex("QB2-0591: out of memory: [0-9]+ bytes were asked for\n"));
    session.failAllocation = session.allocations + 1;
    EXPECT_EQ(session.run(text), "");
    EXPECT_EQ(session.run(text), "done\n");
}

TEST(Memory, ASizeThatTheHostCannotBeToldIsAFailure) {
    TestSession session;
    const std::size_t asked = session.allocations;
    // The size still fits into 32 bits, and the unchanged count shows that it is refused before
    // the host is asked.
    EXPECT_THROW(session.context().memory.allocate(0xFFFF'FFF8), AllocationFailure);
    EXPECT_EQ(session.allocations, asked);
}

TEST(Memory, ScratchTextsCostTheHostNothingUntilTheyOutgrowTheArena) {
    TestSession session;
    const std::size_t asked = session.allocations;
    for (int round = 0; round < 3; ++round) {
        const ScratchScope scratch(session.context());
        // Three rounds need nearly three arenas in total, so the count stays put only if each
        // scope gives its room back.
        const Text most(ScratchArena::kSize - 100, 'x', scratch.memory());
    }
    EXPECT_EQ(session.allocations, asked);

    const ScratchScope scratch(session.context());
    const Text more(ScratchArena::kSize, 'x', scratch.memory());
    EXPECT_EQ(session.allocations, asked + 1);
}

} // namespace
} // namespace qorbel::test
