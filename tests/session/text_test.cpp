/*
 * Tables of inputs and expected results for the number and word readers. Those that take from a
 * text shorten the caller's view, so the tests compare what is left as well as the value. Text
 * that holds no number is as important here as text that does.
 */
#include "session/text.h"

#include <gtest/gtest.h>

namespace qorbel::test {
namespace {

TEST(Numbers, AnUnsignedNumberIsAllDigitsAndNeverWraps) {
    // An empty text counts as 0, but a sign or a blank is refused. The two values past the limit
    // would wrap to 0 and 10 in 32 bits, so a wrapped result would look like a plausible number.
    const std::pair<std::string_view, std::optional<std::uint32_t>> cases[] = {
        {"", 0},
        {"0", 0},
        {"42", 42},
        {"4294967295", 4294967295U},
        {"4294967296", std::nullopt},
        {"4294967306", std::nullopt},
        {"12a", std::nullopt},
        {"+5", std::nullopt},
        {"-5", std::nullopt},
        {" 5", std::nullopt},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(strParseUnsigned(text), value) << text;
}

TEST(Numbers, AnIntegerIsReadAfterWhiteSpaceAndAZeroOnlyBeforeAnEnd) {
    struct Case {
        std::string_view text;
        std::optional<std::int32_t> value;
        std::string_view rest; ///< what is left when a number was read
    };
    // A zero is a number before a blank or the end, so "0 " gives 0 and "0x" gives nothing,
    // although "42x" gives 42. 2147483648 is one more than the largest value.
    const Case cases[] = {
        {"  42x", 42, "x"},
        {"-7", -7, ""},
        {"+7 b", 7, " b"},
        {"0 ", 0, " "},
        {"0", 0, ""},
        {"0x", std::nullopt, ""},
        {"abc", std::nullopt, ""},
        {"- 5", std::nullopt, ""},
        {"2147483648", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        std::string_view text = c.text;
        EXPECT_EQ(strParseInteger(text), c.value) << c.text;
        // When no number is read, the view must be left untouched, leading blanks included.
        EXPECT_EQ(text, c.value ? c.rest : c.text) << c.text;
    }
}

TEST(Numbers, ALeadingIntegerStopsAtTheNearestLimit) {
    // Unlike the readers above, this one does not refuse large numbers but stops at the limit. A
    // length of 0 tells that there was no number, as for a sign alone.
    EXPECT_EQ(strLeadingInteger("12ab").value, 12);
    EXPECT_EQ(strLeadingInteger("12ab").length, 2U);
    EXPECT_EQ(strLeadingInteger("99999999999").value, INT32_MAX);
    EXPECT_EQ(strLeadingInteger("-99999999999").value, INT32_MIN);
    EXPECT_EQ(strLeadingInteger("x1").length, 0U);
    EXPECT_EQ(strLeadingInteger("+").length, 0U);
}

TEST(Words, AWordEndsAtWhiteSpaceOrAStopOutsideDoubleQuotes) {
    struct Case {
        std::string_view text;
        std::string_view stops;
        std::string_view word;
        std::string_view rest;
    };
    // Quotes hide both blanks and stops, also in the middle of a word, and an unclosed quote runs
    // to the end. A stop at the very start gives an empty word and is not consumed, so a caller
    // that loops has to take it itself.
    const Case cases[] = {
        {"  robin/quince@db", "/@", "robin", "/quince@db"},
        {"\"a b/c\"/pw", "/@", "\"a b/c\"", "/pw"},
        {"log.\"my table\" next", "", "log.\"my table\"", " next"},
        {"\"open to the end", "", "\"open to the end", ""},
        {"   ", "", "", ""},
        {"(a,b)", "(,)", "", "(a,b)"},
    };
    for (const Case& c : cases) {
        std::string_view text = c.text;
        EXPECT_EQ(strTakeUnquotedWord(text, c.stops), c.word) << c.text;
        EXPECT_EQ(text, c.rest) << c.text;
    }
}

} // namespace
} // namespace qorbel::test
