// What a transcript cannot show of a report: its pauses, its memory, and the answers of a server with secrets.
#include "interp/variables.h"
#include "kvx/number_format.h"
#include "support/program.h"
#include "support/scripted_driver.h"
#include "support/session.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <random>

namespace qorbel::test {
namespace {

using testing::AllOf;
using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;

/// A query of `rows` rows: a group g that changes every tenth row, a number n, and a text t that has to wrap.
std::string countingQuery(int rows) {
    // The recursion starts with 1 and adds rows while n is below the limit, so even a limit under
    // 1 gives one row. Group 0 holds the rows 1 to 9, later groups ten each.
    return "with recursive c(n) as (select 1 union all select n + 1 from c where n < " + std::to_string(rows) +
           ") select n / 10 as g, n, 'some words <é> that are longer than a short string' as t from c;\n";
}

class Report : public testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test's body, so no test runs without
        // a session.
        ASSERT_TRUE(session.connect(server.identifier(), "tester", "open-sesame"));
        // The expected outputs below count on numbers four columns wide and, unless a test sets
        // feedback itself, on no line that counts the rows.
        session.run("set feedback off numwidth 4\n");
    }

    // Declared before the session and therefore destroyed after it, so the server outlives its
    // client.
    ScriptedServer server;
    TestSession session;
};

TEST_F(Report, RowsAllocateNothing) {
    // Turns on wrapping, variables taken from columns, breaks and totals together, so a row passes
    // through all of them. The large page makes the longer query add rows and groups instead of
    // pages.
    session.run("set pagesize 50000\ncolumn t format a20 word_wrapped new_value v\ncolumn n old_value w\n"
                "break on report on g skip 1 on page\ncompute sum std max of n t on g report page\n");
    const auto allocationsFor = [&](int rows) {
        const std::size_t before = session.allocations;
        session.run(countingQuery(rows));
        return session.allocations - before;
    };
    for (const char* markup : {"off", "on"}) {
        session.run(std::string("set markup html ") + markup + "\n");
        // The first run lets buffers grow to their size, so that the two runs compared below
        // differ only in their rows.
        allocationsFor(1000);
        // Equal counts for 1000 and 3000 rows mean that no row costs an allocation; a single one
        // would make a difference of 2000.
        EXPECT_EQ(allocationsFor(1000), allocationsFor(3000)) << "HTML " << markup;
    }
}

TEST_F(Report, AnInterruptStopsTheRowsAndPrintsNoPartialTotal) {
    session.run("set pagesize 0\nbreak on report\ncompute sum of n on report\ncolumn t noprint\n");
    // The flag goes up with the first write, so the row being written is finished, and neither a
    // second row nor a sum may follow.
    session.onWrite = [&](const WriteRequest&) {
        session.context().status.interruptFlag = true;
        return true;
    };
    EXPECT_EQ(session.run(countingQuery(50)), "   0    1\n");
}

TEST_F(Report, AfterAnInterruptTheCountIsOfTheRowsPrinted) {
    // Two numbers of four columns, each with a blank after it, put the text at column 10, hence
    // the ten blanks before its later lines. The last line end is the blank line after a wrapped
    // row.
    const std::string wrappedRow = " some words\n          <é> that are\n          longer than\n          a short\n"
                                   "          string\n\n";
    const struct {
        std::string settings, interruptingLine;
        int occurrence;
        std::string output;
    } cases[] = {
        // The interrupt comes as the row's last line is written, so the row is whole.
        {"column t noprint\n", "   0    2", 1, "   0    1\n   0    2\n\nReturned 2 rows.\n\n"},
        // It comes with the row's first line, and keeps the rest back.
        {"column t format a12 word_wrapped\n", "   0    2 some words", 1,
         "   0    1" + wrappedRow + "   0    2 some words\n\nReturned 1 row.\n\n"},
        // It comes with the row's last line, and keeps back only the blank line after a wrapped row.
        {"column t format a12 word_wrapped\n", "          string", 2,
         "   0    1" + wrappedRow + "   0    2" + wrappedRow.substr(0, wrappedRow.size() - 1) +
             "\nReturned 2 rows.\n\n"},
        // It comes with the title of the second page, before the page's first row.
        {"set pagesize 4 heading off\nttitle left 'Page'\ncolumn t noprint\n", "Page", 2,
         "\nPage\n   0    1\n   0    2\n\nPage\n\nReturned 2 rows.\n\n"},
    };
    for (const auto& [settings, interruptingLine, occurrence, output] : cases) {
        // Undoes what the case before has set, since the session is shared by all cases.
        session.run("clear columns\nttitle off\nset tab off pagesize 0 heading on feedback 1\n" + settings);
        // The counter lives inside the callback and lasts from write to write, which is why the
        // lambda is mutable.
        session.onWrite = [&, line = interruptingLine, seen = 0](const WriteRequest& request) mutable {
            // The same text can be written more than once: "string" ends both wrapped rows, and
            // only its second writing belongs to row 2.
            if (std::string_view(request.buffer, request.length) == line && ++seen == occurrence)
                session.context().status.interruptFlag = true;
            return true;
        };
        EXPECT_EQ(session.run(countingQuery(50)), output) << settings;
        // Removed so that the settings of the next case are not watched.
        session.onWrite = nullptr;
    }
}

TEST_F(Report, AFailedFetchEndsItWithoutTotalsAndClosesItsTable) {
    // The fetch gives one row and then fails, when the table is open and the sum has already
    // begun.
    server.on("from till").returns({{"n", KvxType::Number}}, {{"7"}}).thenFails(1476, "divided by zero");
    session.run("set markup html on\nbreak on report\ncompute sum of n on report\n");
    const std::string output = session.run("select n from till;\n");
    EXPECT_THAT(output, HasSubstr("divided by zero"));
    EXPECT_THAT(output, Not(HasSubstr("----")));
    // Without the closing tag, whatever the page shows next would fall into the table.
    EXPECT_THAT(output, EndsWith("</table>\n<p>\n"));
}

TEST_F(Report, HtmlPagesHaveTheirOwnTotals) {
    session.run("set markup html on\nset pagesize 5\ncolumn t noprint\nbreak on page\ncompute sum of n on page\n");
    const std::string output = session.run(countingQuery(5));
    // The sum stands right-aligned in four columns, so three blanks come before its single digit.
    const auto total = [](const std::string& sum) { return HasSubstr("sum\n</td>\n<td align=\"right\">\n   " + sum); };
    // The first page holds 1 + 2 + 3 = 6 and the second 4 + 5 = 9. A sum that was not started anew
    // would show 15.
    EXPECT_THAT(output, testing::AllOf(total("6"), total("9")));
}

TEST_F(Report, AnHtmlFooterOnANewPageStaysInItsTable) {
    // The two rows fill the page, which sends the footer to a new one. Its two words are separate
    // items and print side by side without a blank, as "theend".
    session.run("set markup html on\nset pagesize 2\nttitle left top\nrepfooter left the end\n");
    EXPECT_THAT(session.run(countingQuery(2)), HasSubstr("<tr>\n<td>\ntheend\n</td>"));
}

TEST_F(Report, AVariableThatCannotBeMadeRefusesTheQueryAndRetypesNoOther) {
    // The column g is a number and would turn kept into one, while late does not exist and has to
    // be made.
    session.run("define kept = text\ncolumn g new_value kept\ncolumn n new_value late\n");
    // Fills the table of variables to its limit, so that there is no room for late.
    for (std::size_t count = session.context().subst->substVariables.size(); count < kMaxSubstVariables; ++count)
        substSetVariable(session.context(), "v" + std::to_string(count), "");
    EXPECT_THAT(session.run(countingQuery(1)), testing::AllOf(HasSubstr("QB2-0258"), Not(HasSubstr("some words"))));
    // The variable kept is still text, so the check for room must come before any variable is
    // changed.
    EXPECT_THAT(session.run("define kept\n"), HasSubstr("\"text\" (CHAR)"));
}

TEST_F(Report, WithheldValuesShowAMask) {
    server.on("from vault")
        .returns({{"pin", KvxType::Varchar2, 40}, {"n", KvxType::Number}},
                 {{std::nullopt, std::nullopt}, {"open", "1"}})
        .secures(0, 0, KvxSecurity::Unauthorized)
        .secures(0, 1, KvxSecurity::Unknown);
    const std::string query = "select pin, n from vault;\n";
    session.run("set pagesize 0 securedcol on\n");
    // The mask is 30 asterisks in a column of 40. The 10 blanks left and the one between the
    // columns make 11, and the unknown number fills its four columns with question marks.
    EXPECT_THAT(session.run(query), testing::StartsWith(std::string(30, '*') + std::string(11, ' ') + "????\n"));

    session.run("column pin format a4\nset securedcol on unauthorized <shut>\n");
    // The user's own mask is cut to the column's four characters, while the mark for an unknown
    // value stays.
    EXPECT_EQ(session.run(query), "<shu ????\nopen    1\n");
    session.run("set markup html on\n");
    // The mask is cut first and escaped afterwards, so that the entity is not counted as four
    // characters or cut in two.
    EXPECT_THAT(session.run(query), HasSubstr("<td>\n&lt;shu\n</td>"));
    session.run("set markup html off\nset securedcol off\n");
    // With the masks off, the first row is simply two nulls and prints as an empty line.
    EXPECT_EQ(session.run(query), "\nopen    1\n");
}

TEST_F(Report, StrayBytesKeepTheColumnsAndAStrayTextSpoilsItsTotal) {
    using namespace std::string_literals;
    // The suffix s keeps the NUL inside the string, which would otherwise end at "a".
    server.on("from loose")
        .returns({{"w", KvxType::Varchar2, 3}, {"n", KvxType::Number}}, {{"a\0\r"s, "1"}, {"\xffZ\xc3zz", "two"}});
    session.run("set pagesize 0 recsep off\nbreak on report\ncompute sum of n on report\n");
    // A NUL and a carriage return each show as a blank, and a stray byte takes one column, so the
    // second text breaks after three bytes. The word "two" is shown as it came but cannot be
    // added, which makes the sum NaN.
    EXPECT_EQ(session.run("select w, n from loose;\n"), "a      1\n\xffZ\xc3 two\nzz\n    ----\nsum  NaN\n");
}

// A line of text takes most numbers as they came rather than from their fields: the line must be the one that the
// fields make, whatever the value, its width and what stands beside it.
TEST_F(Report, ANumberShowsItsFieldWhicheverRoadItTakes) {
    // The nines give values that carry when they are rounded to a narrow field.
    static constexpr std::string_view kPieces[] = {"0", "1", "5", "9", "9", "-", ".", "00", "e3", "NaN"};
    std::mt19937 random(29);
    std::vector<ScriptedAnswer::Row> rows;
    for (int row = 0; row < 300; ++row) {
        std::string value;
        for (std::size_t pieces = 1 + random() % 8; pieces > 0; --pieces)
            value += kPieces[random() % std::size(kPieces)];
        // Many of the random strings, such as "1-", are no numbers and are left out.
        if (kvxNumFromValue(value))
            rows.push_back({"ab", value, "z"});
    }
    server.on("from figures")
        .returns({{"w", KvxType::Varchar2, 2}, {"n", KvxType::Number}, {"e", KvxType::Varchar2, 1}}, rows);
    for (const std::size_t width : {3, 5, 10, 13}) {
        // Tabs are off because runs of blanks could otherwise come out as tabs and differ from the
        // expected fields.
        session.run("set pagesize 0 tab off colsep | numwidth " + std::to_string(width) + "\n");
        std::string expected;
        for (const ScriptedAnswer::Row& row : rows) {
            std::string field(width, '?');
            // The field is filled in place, and its length tells the function the width to use.
            ASSERT_TRUE(kvxNumToText(*row[1], field)) << *row[1];
            expected += "ab|" + field + "|z\n";
        }
        EXPECT_EQ(session.run("select w, n, e from figures;\n"), expected) << "NUMWIDTH " << width;
    }
}

TEST_F(Report, ALongValueEndsAtLongOnAWholeCharacter) {
    // The text has 7 bytes, the last two being é. A limit of 6 would cut that letter in half, so
    // it is dropped whole.
    server.on("from scroll").returns({{"l", KvxType::Long}}, {{"abcdeé"}});
    session.run("set pagesize 0 long 6 longchunksize 40000\n");
    EXPECT_EQ(session.run("select l from scroll;\n"), "abcde\n");
    // A larger chunk size than 32767 is lowered to that and not refused.
    EXPECT_EQ(session.context().settings.longchunksize, 32767u);
}

TEST_F(Report, AHostGetsAMarkerBetweenPagesAndIsNeverAsked) {
    session.run("set pagesize 5 pause on\ncolumn t noprint\n");
    session.run(countingQuery(5));
    // A page of five lines has a blank line, a heading, its underline and two rows. Five rows need
    // three pages, which have two markers between them.
    EXPECT_EQ(std::ranges::count(session.pieces, OutputStream::PageBreak, &TestSession::Piece::stream), 2);
    EXPECT_TRUE(session.prompts.empty());
}

TEST_F(Report, AHostCanCutAnHtmlReportAtEachMarker) {
    session.run("set markup html on\nset pagesize 5 pause on\ncolumn t noprint\n");
    // Drops what the settings wrote, so that the first page begins with the query's own output.
    session.pieces.clear();
    session.run(countingQuery(12));
    std::string page;
    int pages = 0;
    for (const TestSession::Piece& piece : session.pieces) {
        if (piece.stream != OutputStream::PageBreak) {
            page += piece.text;
            continue;
        }
        // Every page is a whole table, with its heading row.
        EXPECT_THAT(page, AllOf(testing::ContainsRegex("<table[^\n]*>\n<tr>\n<th"), EndsWith("</table>\n")));
        page.clear();
        ++pages;
    }
    // The text after the last marker stays in page and is not looked at, so this counts the
    // markers.
    EXPECT_EQ(pages, 2);
}

TEST(Pause, EachPageWaitsForTheUser) {
    Terminal terminal({.arguments = {"-S", "/"}});
    terminal.type("set pagesize 4 pause 'More?' pause on\n");
    // The sums are typed unworked so that the terminal's echo of the query contains neither 41 nor
    // 42.
    terminal.type("select 40 + 1 as n union all select 40 + 2;\n");
    // Waits for the echo of the setting, told by the quote after it; otherwise the next wait could
    // take the echo for the prompt.
    terminal.waitFor("More?'");
    EXPECT_THAT(terminal.waitFor("More?"), Not(HasSubstr("41")));
    terminal.type("\n");
    // A page of four lines has room for one row beside its blank line and heading.
    EXPECT_THAT(terminal.waitFor("More?"), testing::AllOf(HasSubstr("41"), Not(HasSubstr("42"))));
    terminal.type("\n");
    terminal.waitFor("42");
}

TEST(Pause, TheAnswerIsNeverACommand) {
    // The blanks fill the line size of 10 exactly. If only that much of the answer were read, the
    // rest would be left in the input and run as a command.
    const std::string answer = std::string(10, ' ') + "prompt leaked";
    const ProgramResult result = runProgram(
        {.arguments = {"-S", "/nolog"}, .input = "set linesize 10\npause Ready?\n" + answer + "\nprompt on\n"});
    EXPECT_EQ(result.output, "Ready?\non\n");
}

TEST(Markup, AWebPageKeepsItsBlanksSinceTabStopsWouldCountTheEntities) {
    // The b stands at column 3 + 13 = 16, which two tabs reach. With entities the text before the
    // blanks has 9 characters instead of 3, so tabs counted on it would end at the wrong column.
    const std::string line = "<a>" + std::string(13, ' ') + "b\n";
    const ProgramResult result = runProgram({.arguments = {"-S", "/nolog"},
                                             .input = "set define off markup html on preformat on\nprompt " + line +
                                                      "set markup html off\nprompt " + line});
    EXPECT_EQ(result.output, "&lt;a&gt;" + std::string(13, ' ') + "b\n<br>\n<a>\t\tb\n");
}

TEST(Pause, AnHtmlSpoolFileGetsTheAnswerAsText) {
    const TempFolder folder;
    // The pause takes the next input line as its answer. That line already holds an entity, whose
    // ampersand must be escaped again for the page to show it as typed.
    runProgram({.arguments = {"-S", "/nolog"},
                .input = "set markup html on spool on\nspool answer.html\npause\n<b>&amp;\nspool off\n",
                .folder = &folder});
    EXPECT_THAT(folder.read("answer.html"), AllOf(HasSubstr("\n&lt;b&gt;&amp;amp;\n"), Not(HasSubstr("<b>"))));
}

} // namespace
} // namespace qorbel::test
