/*
 * Checks the text helpers without a session: measuring, fitting and cutting UTF-8 text, changing
 * case, exchanging blanks and tabs, recognising printable ASCII, and formatting. The tests are
 * independent of each other, and mostly compare results with tables or literals. Two of them also
 * compare two ways to the same answer over random input, from generators with fixed seeds, so that
 * a failure comes back with the same input.
 */
#include "kvx/format.h"
#include "kvx/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

namespace qorbel {
namespace {

// Widths are terminal columns, not bytes or characters: a CJK character takes two, a combining
// accent none and a byte that is not valid UTF-8 one. With 5 columns for three CJK characters, two
// use 4 and the third would need 6, so the fit stops at 4.
TEST(Text, FitsWholeCharactersIntoColumns) {
    const struct {
        std::string_view text;
        std::size_t columns;
        std::string_view fitted;
        std::size_t width;
    } cases[] = {
        {"plain", 3, "pla", 3},
        {"plain", 9, "plain", 5},
        {"héllo", 2, "hé", 2},
        {"日本語", 5, "日本", 4},
        {"日本語", 1, "", 0},
        {"abe\u0301c", 3, "abe\u0301", 3}, // the accent stays with its letter
        {"a\xFF\xC3z", 3, "a\xFF\xC3", 3},
    };
    for (const auto& [text, columns, fitted, width] : cases) {
        const TextExtent extent = kvxNlsFit(text, columns);
        EXPECT_EQ(text.substr(0, extent.bytes), fitted);
        EXPECT_EQ(extent.columns, width) << text;
        // Measuring the fitted part on its own must give the width that the fit reported.
        EXPECT_EQ(kvxNlsWidth(fitted), width) << text;
    }
}

// The emoji has four bytes, so "a" and the emoji need five; a limit of 4 falls inside it and the
// cut goes back to 1. Continuation bytes without a lead byte offer no boundary to go back to, so
// there the limit itself holds.
TEST(Text, CutsBytesBetweenCharacters) {
    EXPECT_EQ(kvxNlsCutBytes("a😀b", 4), "a");
    EXPECT_EQ(kvxNlsCutBytes("a😀b", 5), "a😀");
    EXPECT_EQ(kvxNlsCutBytes("\x80\x80\x80\x80\x80", 4), "\x80\x80\x80\x80");
}

TEST(Text, ChangesCaseWithoutChangingLength) {
    std::string text = "straße é ı \xFF";
    kvxNlsStrConvCase(text.data(), text.size(), LetterCase::Upper);
    EXPECT_EQ(text, "STRAßE É ı \xFF");
    EXPECT_TRUE(kvxNlsEqualsNoCase("Größe", "gRÖße"));
    EXPECT_FALSE(kvxNlsEqualsNoCase("\xFE", "\xFF"));
    // The position counts bytes: two for the accented letter and one for the blank.
    EXPECT_EQ(kvxNlsFindNoCase("é Insert", "INSERT"), 3U);
}

TEST(Text, TabsKeepTheVisibleColumns) {
    const struct {
        std::string_view blanks;
        std::size_t column;
        std::string_view tabs;
    } cases[] = {
        {"a         b", 0, "a\t  b"},
        {"abcdefg h", 0, "abcdefg h"},
        {"a   b", 4, "a\tb"},
        {"abc\n        d", 0, "abc\n\td"},
        {"\u00E9         b", 0, "\u00E9\t  b"},
        {"e\u0301         b", 0, "e\u0301\t  b"},
        {"\u65E5\u672C x       y", 0, "\u65E5\u672C x\t     y"},
        {"\u65E5    b", 2, "\u65E5\tb"},
    };
    for (const auto& [blanks, column, tabs] : cases) {
        Text out(heapMemory());
        // The column says where the text starts on its line. For "a   b" at column 4, the blanks
        // fill columns 5 to 7 and b stands at 8, a tab stop, so one tab replaces them.
        kvxStrBlanksToTabs(out, blanks, column);
        EXPECT_EQ(out, tabs);
    }
    // A line with a newline in it is written byte by byte, one without it from tab stop to tab stop.
    std::mt19937 random(12);
    for (int round = 0; round < 2000; ++round) {
        std::string line(random() % 40, 'x');
        for (char& byte : line)
            byte = random() % 3 == 0 ? 'x' : ' ';
        Text quick(heapMemory());
        Text slow(heapMemory());
        kvxStrBlanksToTabs(quick, line);
        kvxStrBlanksToTabs(slow, line + "\n");
        EXPECT_EQ(quick + "\n", slow) << '"' << line << '"';
    }
    // A tab already in the text moves the count as well: c stands at column 8, the nine blanks run
    // from 9 to 17, and so one tab reaches 16 and two blanks remain.
    Text afterTab(heapMemory());
    kvxStrBlanksToTabs(afterTab, "ab\tc         ");
    EXPECT_EQ(afterTab, "ab\tc\t  ");
    Text expanded(heapMemory());
    kvxStrTabsToBlanks(expanded, "日\tb\tc");
    EXPECT_EQ(expanded, "日      b       c");
}

// Word by word, as the quick test does, and byte by byte must agree, over every length around a word's and every byte.
TEST(Text, TellsPrintableAsciiWordByWordAsByteByByte) {
    std::mt19937 random(19);
    for (int round = 0; round < 20000; ++round) {
        std::string text(random() % 20, 'x');
        // About three quarters of the bytes are drawn from the 95 printable characters, so that
        // both answers turn up among the random texts.
        for (char& byte : text)
            byte = static_cast<char>(random() % 4 == 0 ? random() % 256 : ' ' + random() % 95);
        const bool printable = std::ranges::all_of(text, [](char byte) { return byte >= ' ' && byte <= '~'; });
        EXPECT_EQ(isPrintableAscii(text), printable) << '"' << text << '"';
    }
    for (int byte = 0; byte < 256; ++byte) {
        // Eight printable bytes come first, so the byte under test lies beyond the first eight and
        // has two more behind it.
        const std::string text = "abcdefgh" + std::string(1, static_cast<char>(byte)) + "ij";
        EXPECT_EQ(isPrintableAscii(text), byte >= ' ' && byte <= '~') << byte;
    }
}

TEST(Format, ShowsAFormatThatDoesNotFitInsteadOfFailing) {
    Text out(heapMemory());
    EXPECT_TRUE(kvxFormat(out, "%-3s|%04d|%c|%.*s|%s", {"a", 7U, 'x', 2, "abc", std::string_view()}));
    EXPECT_EQ(out, "a  |0007|x|ab|");
    out.clear();
    // The text does not suit %d and nothing is left for %s; the result is false and the format
    // itself is written.
    EXPECT_FALSE(kvxFormat(out, "%d %s", {"text"}));
    EXPECT_EQ(out, "%d %s");
}

} // namespace
} // namespace qorbel
