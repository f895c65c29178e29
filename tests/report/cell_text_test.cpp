/*
 * Checks how a cell's text is broken into lines and how pieces are placed into a line of the
 * report. fmtStartLine makes a blank line of a given number of columns, and the placing functions
 * write over it at a column, which is not the same as a byte. The quicker functions are compared
 * with fmtPlacePiece on random input: both work on copies of one line, and the texts must come out
 * equal.
 */
#include "report/cell_text.h"
#include "report/report_line.h"

#include "kvx/text.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

namespace qorbel {
namespace {

using Lines = std::vector<std::string>;

TEST(CellText, BreaksIntoLines) {
    using enum WrapStyle;
    // The width is 5 columns. 語 takes two, so a third one does not fit beside "語語". Combining
    // accents take none and stay with their letter, even when it fills the last column. Word
    // wrapping drops blanks at the start, and a line end after the last text adds no empty line.
    const struct {
        std::string_view text;
        WrapStyle wrap;
        Lines lines;
    } cases[] = {
        {"abcdefgh", WordWrapped, {"abcde", "fgh"}},
        {"hello world", WordWrapped, {"hello", "world"}},
        {"  ab cde f", WordWrapped, {"ab", "cde f"}},
        {"abcd  ef", WordWrapped, {"abcd ", "ef"}},
        {"hello\nyou\n\nall", WordWrapped, {"hello", "you", "", "all"}},
        {"語 語語語", WordWrapped, {"語", "語語", "語"}},
        {"hello world", Wrapped, {"hello", " worl", "d"}},
        {"ab\r\ncd\n", Wrapped, {"ab", "cd"}},
        {"abcd\r\nef", Wrapped, {"abcd", "ef"}},
        {"abcde\u0301\u0301f", Wrapped, {"abcde\u0301\u0301", "f"}},
    };
    for (const auto& [whole, wrap, expected] : cases) {
        Lines lines;
        // Each call takes what it used off the front of text, so the loop ends once nothing is
        // left.
        for (std::string_view text = whole; !text.empty();)
            lines.emplace_back(fmtBreakCellText(text, 5, wrap).text);
        EXPECT_EQ(lines, expected) << whole;
    }
}

TEST(CellText, ANulOrACarriageReturnBecomesABlank) {
    ReportLine line{heapMemory()};
    fmtStartLine(line, 12);
    // The length is given because the text holds a NUL.
    fmtPlacePiece(line, 1, std::string_view("a\0b\rc", 5), 5);
    fmtPlacePiece(line, 7, "de", 2);
    EXPECT_EQ(line.text, " a b c de   \n");
}

// A separator that the line holds already is left where it is, and a number field is copied as it stands: the line
// must come out as the general road, which fits the text and places it byte by byte, makes it.
TEST(CellText, TheShortRoadsPlaceTextAsTheGeneralRoadDoes) {
    // é has two bytes and one column, 日 three bytes and two columns, so a mix-up of bytes and
    // columns shows.
    static constexpr std::string_view kBytes[] = {
        " ", " ", "x", "|", "~", "\x7F", "\t", "\r", std::string_view("\0", 1), "é", "日"};
    // The seed is fixed, so a failing round comes again on the next run.
    std::mt19937 random(19);
    const auto pick = [&random](std::size_t count) {
        std::string text;
        for (std::size_t i = random() % count; i > 0; --i)
            text += kBytes[random() % std::size(kBytes)];
        return text;
    };
    for (int round = 0; round < 4000; ++round) {
        const std::string before = pick(4);
        const std::string text = pick(4);
        const std::size_t columns = random() % 4;
        const std::size_t lineColumns = 4 + random() % 8;
        // Stays below lineColumns, so the subtraction in the fit below cannot wrap around.
        const std::size_t column = random() % lineColumns;
        ReportLine quick{heapMemory()};
        // Filling with bars at times gives the case where the separator is in the line already.
        fmtStartLine(quick, lineColumns, random() % 2 == 0 ? ' ' : '|');
        fmtPlaceText(quick, 0, before, column);
        // Copied after the first text was placed, so that both roads start from the same line.
        ReportLine general = quick;
        fmtPlaceText(quick, column, text, columns);
        const TextExtent extent = kvxNlsFit(text, std::min(columns, lineColumns - column));
        fmtPlacePiece(general, column, std::string_view(text).substr(0, extent.bytes), extent.columns);
        EXPECT_EQ(quick.text, general.text) << '"' << before << "\" then \"" << text << "\" at " << column;
    }
    for (int round = 0; round < 4000; ++round) {
        const std::string text = pick(8);
        const std::size_t room = 1 + random() % 5;
        const WrapStyle wrap =
            std::array{WrapStyle::Wrapped, WrapStyle::WordWrapped, WrapStyle::Truncated}[random() % 3];
        ReportLine quick{heapMemory()};
        fmtStartLine(quick, 12);
        // Only 日 fits into two columns, so from here on byte offsets run one ahead of the columns.
        fmtPlaceText(quick, 0, "日x", 2);
        ReportLine general = quick;
        // The function may decline a text, and then there is nothing to compare.
        if (!fmtPlaceFittingText(quick, 3, text, room, wrap))
            continue;
        std::string_view rest = text;
        const CellPiece piece = fmtBreakCellText(rest, room, wrap);
        fmtPlacePiece(general, 3, piece.text, piece.columns);
        EXPECT_EQ(quick.text, general.text) << '"' << text << "\" in " << room;
        // Accepting a text promises that one line holds all of it, so the general break must leave
        // no rest.
        EXPECT_EQ(rest, "") << '"' << text << "\" in " << room;
    }
    for (int round = 0; round < 200; ++round) {
        std::string number = std::to_string(random() % 100000);
        number.insert(0, random() % 3 == 0 ? "-" : "");
        ReportLine quick{heapMemory()};
        ReportLine general{heapMemory()};
        for (ReportLine* line : {&quick, &general}) {
            fmtStartLine(*line, 12);
            fmtPlaceText(*line, 0, "日x", 2);
        }
        // The number ends at the line's last column; its characters are one byte and one column
        // each, so its size serves as its width.
        fmtPlaceOwnPiece(quick, 12 - number.size(), number);
        fmtPlacePiece(general, 12 - number.size(), number, number.size());
        EXPECT_EQ(quick.text, general.text) << number;
    }
}

} // namespace
} // namespace qorbel
