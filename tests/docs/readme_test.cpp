#include "support/program.h"

#include <gmock/gmock.h>

#include <fstream>
#include <sstream>

namespace qorbel::test {
namespace {

TEST(Readme, ShowsWhatTheExampleReportPrints) {
    std::ostringstream readme;
    readme << std::ifstream(QORBEL_SOURCE_DIR "/README.md").rdbuf();

    const ProgramResult report = runProgram({.arguments = {"-S", "/", "@" QORBEL_SOURCE_DIR "/examples/harvest"}});

    EXPECT_EQ(report.status, 0);
    // The fence line ends in its own newline; the report's first blank line follows it.
    EXPECT_THAT(readme.str(), testing::HasSubstr("```text\n" + report.output + "```\n"));
}

} // namespace
} // namespace qorbel::test
