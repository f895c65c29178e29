/*
 * Covers what the session asks of the operating system: file names, the editor, the shell and
 * password prompts. The editor and shell tests start the whole program with a prepared
 * environment, while the others call the functions directly.
 */
#include "db/password.h"
#include "session/os.h"
#include "support/program.h"
#include "support/session.h"

#include <gmock/gmock.h>

namespace qorbel::test {
namespace {

TEST(Os, ARelativeNameIsMergedWithTheRunningScriptsFolder) {
    // A name ending in a slash takes the script's own name without its extension, so "old/"
    // becomes "jobs/old/main". An absolute name stays as it is.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"sub", "jobs/sub"}, {"more/sub.txt", "jobs/more/sub.txt"}, {"/sub", "/sub"}, {"old/", "jobs/old/main"}};
    for (const auto& [given, merged] : cases) {
        Text name(given, heapMemory());
        EXPECT_EQ(osMergeFileNames(name, "jobs/main.sql"), MergeResult::Merged);
        EXPECT_EQ(name, merged);
    }
    Text tooLong(512, 'x', heapMemory());
    EXPECT_EQ(osMergeFileNames(tooLong, "main.sql"), MergeResult::TooLong);
}

TEST(Os, TheEditorGetsAFileNameAsOneWordThatIsNoOption) {
    // With VISUAL empty, EDITOR is used. printf repeats its format for each argument, so the
    // brackets show where words end; the "./" keeps the leading dash from reading as an option.
    const ProgramResult result =
        runProgram({{"-S", "/nolog"}, "edit -a b;echo $(echo x)\n", {"VISUAL=", "EDITOR=printf '[%s]' first"}});
    EXPECT_EQ(result.output, "[first][./-a b;echo $(echo x).sql]\n");
}

TEST(Os, HostAloneStartsTheUsersShell) {
    const std::string input = "host\nprompt &_rc\n";
    EXPECT_EQ(runProgram({{"-S", "/nolog"}, input, {"SHELL=/bin/false"}}).output, "\n1\n");
    EXPECT_EQ(runProgram({{"-S", "/nolog"}, input, {"SHELL=/no/such/shell"}}).output,
              "QB2-1530: the command could not be started\nCommand did not succeed.\n");
}

TEST(Os, PasswordPromptsGiveAllAnswersOrNone) {
    TestSession session;
    // The first call uses up two answers. The two left are too few for the second call, which then
    // returns nothing instead of a part.
    session.answers = {"fresh", "again", "old", "fresh"};
    const std::optional<PasswordAnswers> answers = osPromptPasswords(session.context(), "robin", false);
    ASSERT_TRUE(answers);
    EXPECT_EQ(answers->newPassword.view(), "fresh");
    EXPECT_EQ(answers->retyped.view(), "again");
    EXPECT_THAT(session.prompts, testing::ElementsAre("New password: ", "New password again: "));
    EXPECT_FALSE(osPromptPasswords(session.context(), "robin", true));
}

} // namespace
} // namespace qorbel::test
