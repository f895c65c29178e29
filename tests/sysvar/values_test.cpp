/*
 * Tests the functions that hand out values without SHOW: sysvFormatValue by id, sysvPseudoValue by
 * name, and the checks of versions and format models. Where a session is needed, SET first stores
 * the values in its context, and the functions then read them from there. The same setting can
 * look different in each form, which is why each has its own expectations.
 */
#include "support/session.h"
#include "sysvar/sysvar.h"

#include <gmock/gmock.h>

namespace qorbel::test {
namespace {

// Each part of a value ends with a newline, so pause gives its switch on one line and its text on
// the next. Quotes inside a markup text are not doubled, so this form cannot be read back as a SET
// command.
TEST(HostValues, AreTheValueWithoutTheName) {
    const struct {
        const char *name, *value, *text;
    } cases[] = {
        {"appinfo", "nightly", "OFF\nnightly\n"},
        {"autocommit", "10", "10\n"},
        {"autotrace", "traceonly", "TRACEONLY EXPLAIN STATISTICS\n"},
        {"colsep", "'   '", "   \n"},
        {"compatibility", "v8", " V8\n"},
        {"define", "^", "^\n"},
        {"define", "off", "OFF\n"},
        {"feedback", "1", "ON\n"},
        {"logsource", "", " \n"},
        {"markup", "html head 'a\"b' table ''",
         "HTML OFF HEAD \"a\"b\" BODY \"\" TABLE \"\" SPOOL OFF ENTMAP ON PRE OFF\n"},
        {"null", "''", "\n"},
        {"pause", "Next pause on", "ON\nNext\n"},
        {"securedcol", "on unknown n/a", "ON\nn/a\n"},
        {"shiftinout", "invisible", "invisible\n"},
        {"wrap", "off", "OFF\n"},
    };
    for (const auto& [name, value, text] : cases) {
        TestSession session;
        // Stops the test if SET fails, since the value read next would only be the default.
        ASSERT_TRUE(cmdSet(session.context(), std::string(name) + " " + value)) << name;
        EXPECT_EQ(sysvFormatValue(session.context(), sysvFindIdByName(name).value()).value(), text) << name;
    }
}

TEST(HostValues, DoNotExistForEveryId) {
    constexpr std::uint32_t kUnusedId = 21;
    constexpr std::uint32_t kSpaceId = 62;
    TestSession session;
    EXPECT_FALSE(sysvFormatValue(session.context(), kUnusedId));
    // A caller must tell two outcomes apart: the unused id gives no value at all, while this one
    // gives a value that is empty.
    EXPECT_EQ(sysvFormatValue(session.context(), kSpaceId).value(), "");
    EXPECT_THAT(session.output(), testing::HasSubstr("internal error 2126 (73,"));
}

TEST(PseudoValues, HaveFormsOfTheirOwn) {
    TestSession session;
    // The values differ from the defaults so that the special forms show: autocommit 5 still reads
    // as OFF, and wrap off reads as TRUNC.
    session.run("set autocommit 5 wrap off pause Next pause on null (none) newpage none pagesize 0\n");
    const std::pair<const char*, const char*> texts[] = {
        {"autocommit", "OFF"}, {"wrap", "TRUNC"}, {"pause", "Next"}, {"null", "(none)"}, {"concat", "2e"},
        {"cmdsep", "OFF"},     {"hea", "ON"},     {"case", "MIXED"}, {"ttitle", "OFF"},  {"spool", "OFF"},
    };
    for (const auto& [name, text] : texts)
        EXPECT_EQ(sysvPseudoValue(session.context(), name).value().text, text) << name;

    // NEWPAGE NONE becomes 1000, which cannot be confused with a stored number because SET refuses
    // 1000.
    const std::pair<const char*, int> numbers[] = {{"feedback", 6}, {"newpage", 1000}, {"lno", 0}, {"release", 0}};
    for (const auto& [name, number] : numbers) {
        const PseudoValue value = sysvPseudoValue(session.context(), name).value();
        EXPECT_EQ(value.kind, PseudoValue::Kind::Number) << name;
        EXPECT_EQ(value.number, number) << name;
    }

    EXPECT_EQ(sysvPseudoValue(session.context(), "sql").value().kind, PseudoValue::Kind::SqlBuffer);
    // Being a variable is not enough: arraysize can be set, but it has no pseudo value.
    for (const char* unknown : {"arraysize", "exitcommit", "loboffset", "nothing"})
        EXPECT_FALSE(sysvPseudoValue(session.context(), unknown)) << unknown;
}

// One dot at the end is ignored, but it does not count as a part: "10.2." has two parts and
// passes, "12." has one and fails.
TEST(Versions, HaveTwoOrThreeParts) {
    EXPECT_EQ(strParseVersion("10.2"), (Version{10, 2}));
    EXPECT_EQ(strParseVersion("10.2."), (Version{10, 2}));
    EXPECT_EQ(strParseVersion("11.0.7"), (Version{11, 0, 7}));
    for (const char* text : {"", "12", "12.", ".1", "12..1", "1a.2", "12.1.0.2", "-1.0"})
        EXPECT_FALSE(strParseVersion(text)) << text;
}

TEST(Versions, OfTheServerAndOfCompatibilityAreTestedApart) {
    TestSession session;
    // Must run before connect(), as there is no server version to compare yet.
    EXPECT_FALSE(sysvVersionAtLeast(session.context(), {8, 0}));
    ASSERT_TRUE(session.connect());
    // Lowers the compatibility only. The server still passes for 12.1 afterwards.
    session.run("set qorbelcompatibility 9.2\n");
    EXPECT_TRUE(sysvVersionAtLeast(session.context(), {12, 1, 0}));
    EXPECT_FALSE(sysvVersionAtLeast(session.context(), {12, 2}));
    EXPECT_TRUE(sysvCompatibilityAtLeast(session.context(), {9, 2}));
    EXPECT_FALSE(sysvCompatibilityAtLeast(session.context(), {10, 0}));
}

TEST(FormatModels, AreAWidthOrANumberFormat) {
    for (const char* model : {"A1", "a60000", "999.99"})
        EXPECT_TRUE(sysvCheckFormatModel(model)) << model;
    // The width runs from 1 to 60000. A4294967297 is 2^32 + 1 and would pass as A1 if the number
    // wrapped round.
    for (const char* model : {"A", "A0", "A60001", "A10x", "A4294967297", "9q"})
        EXPECT_FALSE(sysvCheckFormatModel(model)) << model;
}

} // namespace
} // namespace qorbel::test
