/*
 * Checks how the interpreter turns text into commands: where a line, a statement or an entry ends,
 * what is refused, and what the echo shows. The Reader tests feed the fixture's session, compare
 * its output with errors cut to their numbers, and often count the rows of pets to prove what
 * really ran. The Restrictions tests open sessions of their own, because options and logons decide
 * the result. The StandaloneInput tests start the program and feed its standard input, where
 * questions take their answers from the same stream as the commands.
 */
#include "interp/buffer.h"
#include "interp/fixture.h"
#include "output/markup.h"
#include "support/program.h"

namespace qorbel::test {
namespace {

using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;
using Reader = InterpreterTest;
using namespace std::string_literals;

TEST_F(Reader, LimitsTheLengthOfACommand) {
    // Four bytes of "rem " and 2494 more make 2498, the longest line allowed.
    const std::string longest = "rem " + std::string(2494, 'x');
    EXPECT_EQ(run(longest), "");
    // The limit counts bytes, and its complaint names the longest line allowed.
    std::string accented = "rem ";
    // Each "é" takes two bytes in UTF-8, so 4 + 2 * 1247 meets 2498 exactly. The "x" added below
    // is then the one byte too many.
    while (accented.size() < longest.size())
        accented += "\u00E9";
    EXPECT_EQ(run(accented), "");
    EXPECT_EQ(run(accented + "x"), "<27>");
    EXPECT_THAT(session.run(longest + "x"), testing::StartsWith("QB2-0027: a line may have at most 2498 bytes;"));
    // Each line fits by itself, but the command joined by "-" does not. It is refused once and as
    // a whole, without printing its "a", and the next command runs normally.
    EXPECT_EQ(run("prompt a -\n" + longest + "\nprompt b"), "<27>b\n");
}

// A statement that is damaged anywhere must be dropped entirely. If only the readable part ran, a
// lost condition would turn the removal of one row into the removal of them all.
TEST_F(Reader, RunsNoPartOfADamagedStatement) {
    const std::string wide(2500, ' ');
    const std::string huge(20000, ' ');
    // The suffix on the two literals with a zero byte keeps their full length. Without it the
    // string would end at that byte and the damage would vanish from the test.
    const std::string damaged[] = {
        "delete from pets\nwhere" + wide + "id = 1\n;",
        "delete from pets\nwhere" + wide + "id = 1;",
        "delete from pets -\nwhere" + wide + "id = 1;",
        "delete from pets\nwhere" + wide + "id = 1\n",
        "delete from pets where" + huge + "id = 1 or\nid = 2;",
        "delete from pets where id = 1" + huge + ";",
        "rem" + huge + "delete from pets;\nclear buffer",
        "begin" + wide + "null;\ndelete from pets;\nend;\n/",
        "/*" + wide + "a\ndelete from pets;\n*/\nclear buffer",
        "delete from pets\nwhere id = 1\0 or id = 2\n;"s,
        "delete from pets\0 where id = 1;"s,
        "delete from pets\n@no_such_condition\n;",
    };
    const TempFolder folder;
    for (const std::string& script : damaged) {
        SCOPED_TRACE(script.substr(0, 40));
        // The "/" would run anything that had been left in the buffer. Error 103 shows that
        // nothing was, and "on" shows that the reader has found its way back to ordinary commands.
        const std::string output = run("@" + folder.write("damaged.sql", script + "\n/\nprompt on"));
        EXPECT_THAT(output, testing::ContainsRegex("<(27|1620|310)>"));
        EXPECT_THAT(output, EndsWith("<103>on\n"));
        // These numbers report unknown commands, and would appear if the rest of a dropped
        // statement were read as commands.
        EXPECT_THAT(output, Not(testing::ContainsRegex("<(42|734)>")));
        EXPECT_EQ(countPets(), 3);
    }
}

// Bytes that are not valid UTF-8 are neither replaced nor refused. A line made of one is simply an
// unknown command.
TEST_F(Reader, PassesInvalidBytesThrough) {
    EXPECT_EQ(run("prompt a\xFF\xC3\n\xFF\nprompt on"), "a\xFF\xC3\n<42>on\n");
}

TEST_F(Reader, ACommentNeverRunsTheBufferAgain) {
    EXPECT_EQ(run("insert into pets values (4);\n/*note*/\n/*/\n/\n*/ prompt after"), "after\n");
    EXPECT_EQ(countPets(), 4);
}

TEST_F(Reader, LosesNoStatementOfALine) {
    // The rollback on the next line could undo the insert only if the commit behind the separator
    // had been lost.
    EXPECT_EQ(run("set cmdsep +\ninsert into pets values (4);+commit;\nrollback;"), "");
    EXPECT_EQ(run("insert into pets values (5);+exit"), "");
    EXPECT_EQ(run("delete from pets+commit;\nwhere id = 1;"), "<1601>");
    EXPECT_EQ(countPets(), 4);
}

TEST_F(Reader, TheEndOfTheCallersTextEndsAStatementButThatOfAScriptDoesNot) {
    const TempFolder folder;
    EXPECT_EQ(run("select 7"), " 7\n");
    // The script ends in the middle of its statement, and the caller's next line completes it. One
    // row goes and 2 remain. Had the end of the script ended the statement, the table would be
    // empty.
    EXPECT_EQ(run("@" + folder.write("open.sql", "delete from pets") + "\nwhere id = 1;"), "");
    EXPECT_EQ(countPets(), 2);
}

TEST_F(Reader, KnowsWhichEntriesAreBlocks) {
    // The "." ends the entry without running it. The text must then stand unchanged in the buffer,
    // which shows that no semicolon or blank line inside it ended the entry early.
    const auto entered = [&](const std::string& text) {
        EXPECT_EQ(run(text + "\n."), "");
        return bufText(bufCurrent(session.context())) == text;
    };
    EXPECT_TRUE(entered("create or replace\nprocedure p is begin a;\n\nb; end;"));
    EXPECT_TRUE(entered("with\nfunction f return number is begin return 1; end;\nselect f;"));
    // Had the WITH above left its mark, this block would lose its last semicolon.
    EXPECT_EQ(run("begin\nnull;\nend;\n/\nlist last"), "  3* end;\n");
    EXPECT_THAT(run("with function f return number is begin return 1; end;\nselect f;\n\n/\nlist 2"),
                EndsWith("  2* select f\n"));
}

TEST_F(Reader, ObeysTheSettingsThatEndAnEntry) {
    // The blank line puts the statement in the buffer without running it, so LIST shows it and no
    // result appears.
    EXPECT_EQ(run("select 1\n\nlist"), "  1* select 1\n");
    // Now the blank line belongs to the statement. The "#" line runs at once without disturbing
    // the entry, which goes on to become 1 + 1.
    EXPECT_EQ(run("set sqlblanklines on\nselect 1\n\n#prompt now\n+ 1 n\n  /"), "now\n 2\n");
    EXPECT_EQ(run("set endbuftoken go\nselect 3\nGO\ngo\nprompt a"), " 3\na\n");
    // Under this setting a "/" behind a blank is a division and no longer runs the statement: 8 /
    // 2 gives 4. The case above has such a "/" too, and there it runs.
    EXPECT_EQ(run("set qorbelcompatibility 8.1.7\nselect 8\n /\n2 n;"), " 4\n");
    EXPECT_EQ(run("set sqlterminator !\n/* a */ select 5!"), " 5\n");
}

TEST_F(Reader, HintsAtHelpAfterFourUnknownCommandsInARow) {
    // REM breaks the first series at three. The second reaches four with the long word and brings
    // the hint, and the "x" after it brings no other.
    EXPECT_EQ(run("x\nx\nx\nrem\nx\nx\nx\nunknown_word_of_some_length\nx"), "<42><42><42><42><42><42><734><44><42>");
}

TEST(Restrictions, EachLevelRefusesItsCommandsByEveryRoute) {
    // At each of the three levels the last command is one that the level still allows. It gets its
    // usual complaint about missing input, which shows that the level refuses no more than it
    // should.
    const struct {
        SessionOptions options;
        std::string commands, output;
    } cases[] = {
        {{.restrictionLevel = 1}, "host true\n$true\n/* */$true\nedit\nsave", "<738><738><738><738><105>"},
        {{.restrictionLevel = 2}, "save x\nspool x\nstore set x\nget", "<738><738><738><105>"},
        {{.restrictionLevel = 3}, "get x\nstart x\n@x\n@@x\ndel", "<738><738><738><738><26>"},
        {{.mode = QORBEL_MODE_WEB}, "host\ndel\n1\n@/etc/hosts\n@@/etc/hosts", "<850><850><850><916><916>"},
    };
    for (const auto& [options, commands, output] : cases) {
        TestSession session(options);
        // The expected strings are compared whole, so the errors must come as plain text.
        session.context().markup->html = false;
        EXPECT_EQ(brief(session.run(commands)), output);
    }
}

TEST(Restrictions, TheProductUserProfileHoldsUntilLogoff) {
    const TempFolder folder;
    TestSession session;
    ASSERT_TRUE(session.connect(folder.path("a.db")));
    // The "%" applies to any user. DROP and HOST are disabled, but the row for GET has an empty
    // value and so forbids nothing: below, GET brings its ordinary error 105 and not 544.
    session.run(
        "create table product_privs (product, userid, attribute, scope, numeric_value, char_value, date_value);\n"
        "insert into product_privs (product, userid, attribute, char_value) values\n"
        "('Qorbel', '%', 'DROP', 'DISABLED'), ('Qorbel', '%', 'HOST', 'DISABLED'), ('Qorbel', '%', 'GET', '');");
    ASSERT_TRUE(session.connect(folder.path("a.db"), "ada", "sesame"));
    EXPECT_EQ(brief(session.run("drop table product_privs;\nget\nhost")), "<544><105><544>");
    EXPECT_THAT(session.run("$true"), HasSubstr("\"$ (HOST)\""));
    session.run("clear buffer");
    // INPUT only stores the text, so the refusal has to come when "/" runs it, and has to look
    // past the comment in front of DROP.
    EXPECT_EQ(brief(session.run("input /**/ drop table product_privs\n/")), "<544>");
    EXPECT_THAT(session.run("disconnect\nhost true"), Not(HasSubstr("QB2-")));
}

// The same text runs when a caller passes it to a session, as "select 7" does above. At the end of
// the program's input it may be half a statement, so it is only reported.
TEST(StandaloneInput, AStatementCutShortIsReportedAndNotRun) {
    const ProgramResult result = runProgram({.arguments = {"-S", "/"}, .input = "select 1"});
    EXPECT_EQ(result.output, "");
    EXPECT_THAT(result.errors, HasSubstr("was not run"));
}

TEST(StandaloneInput, AHiddenQuestionAtTheEndIsNotAnsweredButEndsNothing) {
    const ProgramResult result = runProgram({.arguments = {"-S", "/"}, .input = "accept pin hide prompt 'PIN: '\n"});
    EXPECT_EQ(result.output, "PIN: \nQB2-0642: internal error 1015 (1, 0, 0)\nThe session goes on.\n");
    EXPECT_EQ(result.status, 0);
}

TEST(StandaloneInput, AHiddenAnswerThatIsTooLongIsRefusedWhereAVisibleOneIsCut) {
    // 241 bytes that fit and 59 that do not, in different letters, so that the output shows where
    // the visible answer was cut.
    const std::string answer = std::string(241, 'a') + std::string(59, 'b');
    const ProgramResult result =
        runProgram({.arguments = {"-S", "/"},
                    .input = "define a = old\nwhenever sqlerror exit 3\naccept a char prompt 'p: ' hide\n" + answer +
                             "\nprompt [&a]\naccept b prompt 'q: '\n" + answer + "\nprompt [&b]\n"});
    // The hidden answer is refused and leaves the old value, since a password cut without a word
    // would be hard to notice. The status 0 below shows that WHENEVER SQLERROR does not react to
    // this.
    EXPECT_EQ(result.output,
              "p: \nQB2-0232: an answer may have at most 241 bytes\n[old]\nq: [" + std::string(241, 'a') + "]\n");
    EXPECT_EQ(result.status, 0);
}

TEST(StandaloneInput, TheLongestAnswerIsCountedInBytesAndCutBetweenCharacters) {
    // 121 characters of two bytes each: one byte more than an answer takes.
    std::string answer;
    for (int character = 0; character < 121; ++character)
        answer += "\xc3\xa9";
    const ProgramResult result = runProgram(
        {.arguments = {"-S", "/"},
         .input = "accept a prompt 'p: ' hide\n" + answer + "\naccept b prompt 'q: '\n" + answer + "\nprompt [&b]\n"});
    // The limit of 241 falls in the middle of the last character. The cut moves back to 240 bytes,
    // which is 120 whole characters.
    EXPECT_EQ(result.output,
              "p: \nQB2-0232: an answer may have at most 241 bytes\nq: [" + answer.substr(0, 240) + "]\n");
}

TEST(StandaloneInput, TheTailOfAHugeLineIsNoCommand) {
    // "rem " and 7495 more fill the 7499 characters that are kept, so "prompt tail" starts right
    // behind the cut. Read as a line of its own, it would print "tail".
    const std::string input = "rem " + std::string(7495, 'x') + "prompt tail\nprompt next\n";
    EXPECT_EQ(brief(runProgram({.arguments = {"-S", "/nolog"}, .input = input}).output),
              "The line was cut after 7499 characters.\n<27>next\n");
}

// The echo compresses every line by display columns; the output writer compresses only lines whose bytes are their
// columns.
TEST(StandaloneInput, EchoCompressesBlanksByDisplayColumnsAndOutputOnlyWhereEachCharacterIsOneByte) {
    const TempFolder folder;
    // The wide character has one blank fewer behind it, so "b" stands in the same column of all
    // three echoed lines and a tab and seven blanks reach it each time.
    folder.write("lines.sql", "prompt a          b\nprompt \u00E9          b\nprompt \u65E5         b\n");
    const ProgramResult result =
        runProgram({.arguments = {"/nolog"}, .input = "set echo on tab on\n@lines\n", .folder = &folder});
    EXPECT_THAT(result.output, HasSubstr("SQL> prompt a\t       b\na\t   b\n"
                                         "SQL> prompt \u00E9\t       b\n\u00E9          b\n"
                                         "SQL> prompt \u65E5\t       b\n\u65E5         b\n"));
}

TEST(StandaloneInput, EchoAndSpoolShowTheLinesButNoPassword) {
    const TempFolder folder;
    // The second CONNECT stands behind the end of a comment, where a mask that looked only at the
    // start of the line would miss it.
    folder.write("inner.sql", "set echo on\nconnect ada/sesame\n/*\n*/ connect ada/sesame\n\tprompt inner\n");
    const ProgramResult result =
        runProgram({.arguments = {"/nolog"},
                    .input = "set tab off\nspool log\nconnect\nada/sesame\n@inner\nspool off\n",
                    .folder = &folder});
    const std::string spooled = folder.read("log.LST");
    EXPECT_THAT(spooled, HasSubstr("SQL> connect\nUser name: ada/********\n"));
    EXPECT_THAT(spooled, HasSubstr("SQL> @inner\nSQL> connect ada/********\n"));
    // With TAB off the tab becomes eight blanks, counted from the start of the script's line and
    // not from the prompt in front of it.
    EXPECT_THAT(result.output, HasSubstr("SQL>         prompt inner\ninner\nSQL> SQL> "));
    EXPECT_THAT(spooled + result.output, Not(HasSubstr("sesame")));
}

} // namespace
} // namespace qorbel::test
