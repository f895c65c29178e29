/*
 * Checks substitution variables and the commands that define, ask for, list and show them, along
 * with the timers. Commands run in a session inside the test, which takes its input from the queue
 * session.answers and returns its output as text. In most tests a message is shortened to its
 * number in angle brackets. Variables and settings last from one run to the next within a test, so
 * later steps rely on earlier ones.
 */
#include "interp/variables.h"

#include "interp/fixture.h"
#include "interp/prompt.h"
#include "interp/substitution.h"
#include "interp/timing.h"

namespace qorbel::test {
namespace {

using testing::MatchesRegex;
using Variables = InterpreterTest;

TEST_F(Variables, TheTableHasALimit) {
    // Each name carries the current size of the table, so it differs from the last one and the
    // table grows by one until it is full.
    while (session.context().subst->substVariables.size() < kMaxSubstVariables)
        substSetVariable(session.context(), "v" + std::to_string(session.context().subst->substVariables.size()), "");
    session.answers = {"a", "b"};
    // The answer "a" goes to accept and "b" to &&more. The line still prints b, although the full
    // table has no room to keep it.
    EXPECT_EQ(run("define more = 1\naccept more\nprompt &&more\n@x 1"), "<138><187>Value for more: <241>b\n<138>");
    // Removing one variable makes room for exactly the one that is defined next.
    EXPECT_EQ(run("undefine v100\ndefine more = 1\nprompt &more"), "1\n");
}

TEST_F(Variables, TheCurrentBufferCannotBeOverwritten) {
    session.answers = {"a"};
    // While b is the current buffer, all three commands that would change a variable of that name
    // are refused, and the line typed into it survives. Once another buffer is current, the name
    // is free again.
    EXPECT_EQ(run("set buffer b\ninput kept\ndefine b = 1\naccept b\nundefine b\nlist"), "<392><392><392>  1* kept\n");
    EXPECT_EQ(run("set buffer sql\ndefine b = 1\nprompt &b"), "1\n");
}

TEST_F(Variables, TheDateFollowsTheClockWhileItIsDefinedEmpty) {
    EXPECT_EQ(run("define _date = fixed\nprompt &_date"), "fixed\n");
    // An empty definition does not show as empty text: it brings back the current date, where
    // "fixed" had replaced it.
    EXPECT_THAT(run("define _date = ''\nprompt &_date"), MatchesRegex("[0-9]{4}-[0-9]{2}-[0-9]{2}\n"));
}

TEST_F(Variables, AnOverflowIsReportedAlsoAfterAnEmptyAnswer) {
    std::string references;
    // The references take only 65 characters, but with 240 blanks each they expand to 3120, which
    // is more than a line may hold.
    for (int count = 0; count < 13; ++count)
        references += "&wide";
    run("define wide = '" + std::string(240, ' ') + "'");
    session.answers = {""};
    // The semicolon would run the delete, so an overflow must stop the whole statement. The empty
    // answer for &empty comes first and must not hide the overflow in the same line.
    EXPECT_EQ(run("delete from pets\n&empty where id = 1" + references + ";"), "Value for empty: <341>");
    EXPECT_EQ(run("prompt " + references), "<736>The command was not run.\n");
    EXPECT_EQ(run("$echo " + references), "<341>");
    EXPECT_EQ(countPets(), 3);
}

TEST_F(Variables, ListsTheUndefinedOnesOfAText) {
    run("define known = 1\nset escape \\");
    Vector<VariableReference> list(heapMemory());
    // &A, &a and &&a are one variable, listed where it first appears and marked as doubled because
    // one of its references is. The defined &known and the escaped &c are left out.
    EXPECT_TRUE(substListReferences(session.context(), "&A &&b &known \\&c &a &&a &d", list));
    std::string names;
    for (const VariableReference& reference : list)
        names.append(reference.doubled ? "&&" : "&").append(reference.name);
    EXPECT_EQ(names, "&&a&&b&d");
    // An ampersand without a name after it makes the call return false.
    EXPECT_FALSE(substListReferences(session.context(), "a &= &e", list));
}

TEST_F(Variables, PromptsShowTheirValues) {
    run("define who = ada\ndefine sql = no");
    // Names outside quotes are replaced in either case, and quoted text is copied. The terminator
    // shows as 3b, the hexadecimal code of a semicolon. "SQL> " stays as it is even though a
    // variable sql is defined, and a prompt with an unclosed quote is not expanded at all.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"who'@'WHO> ", "ada@ada> "},
        {"'who' sql.sqlterminator 'sql.pno'  ", "who 3b sql.pno  "},
        {"SQL> ", "SQL> "},
        {"who '", "who '"}};
    for (const auto& [prompt, shown] : cases)
        EXPECT_EQ(rdrExpandPrompt(session.context(), prompt), shown);
}

TEST_F(Variables, AcceptAsksUntilTheAnswerIsValid) {
    // The answers are taken in turn until one is valid, so a row with two answers expects one
    // message. "1,234" fits 9,999 and is stored as 1234 without its comma, while "äöü" fits a3
    // because the width counts characters and not bytes.
    const struct {
        std::string options;
        std::deque<std::string> answers;
        std::string output, stored;
    } cases[] = {
        {"prompt 'N? ' num", {"12a", "12"}, "N? <425>N? ", "   12 (NUMBER)"},
        {"number format 9,999", {"12345", "1,234"}, "<598>", " 1234 (NUMBER)"},
        {"binary_double", {"1.5"}, "", "  1.5 (BINARY_DOUBLE)"},
        {"date format DD.MM.YYYY", {"31.02.2020", "29.02.2020"}, "<685>", "\"29.02.2020\" (CHAR)"},
        {"date", {"soon", "2031-05-06"}, "<685>", "\"2031-05-06\" (CHAR)"},
        {"format a3", {"abcd", "äöü"}, "<598>", "\"äöü\" (CHAR)"},
        {"default 'a b'", {""}, "", "\"a b\" (CHAR)"},
        {"format a3 hide", {"sesame", "ses"}, "<780>", "\"ses\" (CHAR)"},
    };
    // The width of 5 explains the blanks before the stored numbers: 12 is shown with three and
    // 1234 with one.
    run("set numwidth 5");
    for (const auto& [options, answers, output, stored] : cases) {
        session.answers = answers;
        EXPECT_EQ(run("accept x " + options), output);
        EXPECT_EQ(run("define x"), "DEFINE X               = " + stored + "\n");
    }
}

TEST_F(Variables, AcceptRefusesABadCommandBeforeItAsks) {
    const std::pair<std::string, std::string> cases[] = {
        {"", "<2>"},
        {"x foo", "<3>"},
        {"x-y", "<668><669>"},
        {"x format q5", "<597>"},
        {"x date format zz", "<597>"},
        {"x number default a", "<425>"},
    };
    session.answers = {"unread"};
    for (const auto& [args, output] : cases)
        EXPECT_EQ(run("accept " + args), output);
    session.context().host.acceptAllowed = false;
    EXPECT_EQ(run("accept x"), "<850>");
    // The answer is still in the queue, so each of the commands above was refused before it read
    // anything.
    EXPECT_EQ(session.answers.size(), 1U);
}

TEST(AcceptAfterAFailedRead, GoesOnWithWhatWasReadWhereItCan) {
    const auto notRead = [](int status) {
        return "QB2-0642: internal error 1015 (" + std::to_string(status) + ", 0, 0)\n";
    };
    const std::string goesOn = "The session goes on.\n";
    const std::string tooLong = "QB2-0232: an answer may have at most 241 bytes\n";
    const std::string webPrompt = "Value for x: ";
    const std::string webBreak = "<br>\n";
    // A visible answer in plain mode is stored under all four statuses tried, and a hidden one
    // under none. In web mode it is stored at the end of the input, but not after a failed prompt
    // or a truncated read.
    const struct {
        std::uint32_t mode;
        std::string options;
        std::uint32_t status;
        std::string output, stored;
    } cases[] = {
        {QORBEL_MODE_PLAIN, "", QORBEL_READ_END, "", "typed"},
        {QORBEL_MODE_PLAIN, "", QORBEL_READ_OS_ERROR, "", "typed"},
        {QORBEL_MODE_PLAIN, "", QORBEL_READ_NOT_SUPPORTED, "QB2-0642: internal error 2375 (1, 0, 0)\n" + goesOn,
         "typed"},
        {QORBEL_MODE_PLAIN, "", QORBEL_READ_PROMPT_FAILED, "", "typed"},
        {QORBEL_MODE_WEB, "", QORBEL_READ_END, webPrompt, "typed"},
        {QORBEL_MODE_WEB, "", QORBEL_READ_PROMPT_FAILED, webPrompt + notRead(5) + webBreak + goesOn + webBreak, "old"},
        {QORBEL_MODE_WEB, "", QORBEL_READ_TRUNCATED, webPrompt + tooLong + webBreak, "old"},
        {QORBEL_MODE_PLAIN, "hide", QORBEL_READ_END, notRead(1) + goesOn, "old"},
        {QORBEL_MODE_PLAIN, "hide", QORBEL_READ_OS_ERROR, notRead(3) + goesOn, "old"},
        {QORBEL_MODE_PLAIN, "hide", QORBEL_READ_TRUNCATED, tooLong, "old"},
    };
    for (const auto& [mode, options, status, output, stored] : cases) {
        // The mode is fixed when a session is made, so each case gets its own. Defining x first
        // makes a dropped answer show as "old".
        TestSession session({.mode = mode});
        session.run("define x = old");
        session.answers = {"typed"};
        session.readStatuses = {status};
        EXPECT_EQ(session.run("accept x " + options), output) << mode << options << status;
        EXPECT_EQ(std::string_view(substFindDefine(session.context(), "x")->value.text), stored)
            << mode << options << status;
    }
}

TEST(AcceptAfterAFailedRead, AsksNoMoreOnceTheInputHasEnded) {
    TestSession session;
    session.run("define x = old");
    // The queue is empty, so the read finds the end of the input. The missing number is reported
    // once, and the next command runs instead of the question coming back for ever.
    EXPECT_EQ(brief(session.run("accept x number\nprompt next")), "<425>next\n");
    EXPECT_EQ(brief(session.run("accept x default 'what was given'\nprompt next")), "next\n");
    EXPECT_EQ(session.run("define x"), "DEFINE X               = \"what was given\" (CHAR)\n");
}

TEST_F(Variables, TimersAreAStack) {
    // The second timer has no name, so the first stop prints only its time. After that "show" and
    // "stop" both report "a b", the stop removes it, and one more stop finds nothing to end.
    EXPECT_THAT(
        run("timing start 'a b'\ntiming started\ntiming\ntiming stop\ntiming show\ntiming stop\ntiming Stop\ntiming x"),
        MatchesRegex("2 timers are running.\nTime taken: [0-9:.]{11}\n(Timer a b\nTime taken: [0-9:.]{11}\n){2}"
                     "<325><158>"));
    // The hours run on past 24 instead of turning into days, and 3.456 seconds show as 03.45,
    // because the last digit is cut and not rounded.
    EXPECT_EQ(cmdFormatElapsedTime(session.context(), ((25 * 60 + 2) * 60 + 3) * 1000 + 456),
              "Time taken: 25:02:03.45");
}

} // namespace
} // namespace qorbel::test
