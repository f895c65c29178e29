/*
 * Plays a user at a terminal and compares what the program shows with what that user should see. A
 * test types a line, waits for its echo and then for the next prompt, and the text between the two
 * is the answer. Reading goes on where the last wait stopped, so the steps of a test build on one
 * another and their order matters.
 */
#include "support/program.h"

#include <gmock/gmock.h>

namespace qorbel::test {
namespace {

class AtTheTerminal : public testing::Test {
protected:
    void SetUp() override { terminal.waitFor("SQL> "); }

    /// Types a line, and returns what shows between its echo and the next prompt.
    std::string enter(const std::string& line, const std::string& prompt = "SQL> ") {
        terminal.type(line + "\n");
        // The echo is read first, so that it does not end up in the text returned.
        terminal.waitFor(line + "\n");
        const std::string shown = terminal.waitFor(prompt);
        return shown.substr(0, shown.size() - prompt.size());
    }

    // The folder is declared before the terminal, which takes its address, and so it also outlives
    // the terminal.
    TempFolder folder;
    Terminal terminal{{.arguments = {"/"}, .folder = &folder}};
};

TEST_F(AtTheTerminal, EachKindOfLineHasItsPrompt) {
    const std::pair<std::string, std::string> dialogue[] = {
        {"select 1,", "  2  "}, {"3", "  3  "},
        {".", "SQL> "},         {"list 1", "  1* select 1,\nSQL> "},
        {"input", "  2i "},     {"2,", "  3i "},
        {".", "SQL> "},         {"prompt a-", "> "},
        {"b", "a b\nSQL> "},    {"document", "DOC>"},
        {" #", "DOC>"},         {"#", "SQL> "},
        {"/* a", "SQL> "},      {"*/ set sqlprompt '_connect_identifier> ' sqlnumber off", "KRVN> "},
        {"select", "KRVN> "},
    };
    for (const auto& [line, prompt] : dialogue)
        EXPECT_EQ(enter(line, prompt), "") << line;
}

TEST_F(AtTheTerminal, TheClockPrecedesThePrompt) {
    EXPECT_THAT(enter("set time on"), testing::MatchesRegex("[0-9]{2}:[0-9]{2}:[0-9]{2} "));
}

TEST_F(AtTheTerminal, AScriptIsEchoedBehindItsPrompts) {
    folder.write("a.sql", "prompt quiet\nset echo on\nselect 1\nfrom t\n.\n");
    // The first "SQL> " to appear is the one echoed before "select 1", so the wait below starts
    // right behind it.
    EXPECT_EQ(enter("@a"), "quiet\n");
    EXPECT_EQ(terminal.waitFor("SQL> "), "select 1\n  2  from t\n  3  .\nSQL> ");
    EXPECT_EQ(enter("prompt typed"), "typed\n");
}

TEST_F(AtTheTerminal, AHiddenAnswerIsNotShown) {
    enter("accept pin number prompt 'PIN: ' hide", "PIN: ");
    // A hidden answer has no echo for enter() to wait for, so it is typed directly. "sesame" is
    // not a number, and the question comes again.
    terminal.type("sesame\n");
    terminal.waitFor("PIN: ");
    terminal.type("4711\n");
    terminal.waitFor("SQL> ");
    EXPECT_THAT(terminal.screen(), testing::Not(testing::ContainsRegex("sesame|4711")));
    EXPECT_EQ(enter("prompt &pin"), "4711\n");
}

TEST_F(AtTheTerminal, TheEditorGetsTheTerminalAndItsWorkComesBack) {
    folder.write("editor", "printf 'New text? '; read text; printf 'select\\n\\n%s\\n/\\n' \"$text\" >\"$1\"");
    enter("define _editor = 'sh editor'");
    enter("input old");
    enter("edit", "New text? ");
    EXPECT_EQ(folder.read("zoledt.buf"), "old\n/\n");
    EXPECT_EQ(enter("42"), "\n  1  select\n  2\n  3* 42\n");
}

TEST_F(AtTheTerminal, CtrlCAtAQuestionDropsTheLine) {
    enter("$&command", "Value for command: ");
    terminal.type("\x03");
    terminal.waitFor("SQL> ");
    EXPECT_THAT(enter("define _rc"), testing::StartsWith("QB2-0135"));
}

} // namespace
} // namespace qorbel::test
