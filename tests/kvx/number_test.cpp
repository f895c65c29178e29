/*
 * Tests decimal numbers from text to value and back: parsing, arithmetic, conversion to machine
 * types, the general and plain text forms, and formatting and reading under a model. Fixed tables
 * cover the edges, while PostgreSQL's numeric type and to_char serve as the reference for wide
 * grids of values. Small helpers convert between text, Number and row fields, so that most checks
 * compare strings.
 */
#include "kvx/number_format.h"
#include "support/postgres.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <sstream>

namespace qorbel {
namespace {

// Meant for text known to be a number: for other text value() throws and the running test fails.
Number number(std::string_view text) {
    return kvxNumFromValue(text).value();
}

std::string plain(const Number& value) {
    char buffer[kPlainNumberSize];
    return std::string(kvxNumToTextPlain(value, buffer));
}

/// Also checks that a value gives the same field whether or not it goes through a Number.
std::string underModel(std::string_view value, std::string_view model) {
    const NumberFormat format = kvxNumFormatParse(model).value();
    // Question marks fill the field first, so a position that the formatter leaves unwritten shows
    // up in the comparison.
    std::string field(kvxNumFormatWidth(format), '?');
    std::string parsed = field;
    EXPECT_TRUE(kvxNumToTextFormat(value, format, field));
    kvxNumToTextFormat(number(value), format, parsed);
    EXPECT_EQ(parsed, field);
    return field;
}

// Splits at each bar, so no value may contain one. An empty field between two bars is kept, but
// one after the last bar is dropped: "a||" gives "a" and "".
std::vector<std::string> fieldsOf(const std::string& row) {
    std::vector<std::string> fields;
    std::istringstream stream(row);
    for (std::string field; std::getline(stream, field, '|');)
        fields.push_back(field);
    return fields;
}

TEST(Number, EqualValuesHaveEqualBytes) {
    for (const auto& [a, b] : {std::pair{"1.5", " +001.500 "}, {"0", "-0.0e9"}, {"1200", "1.2E3"}, {".01", "1e-2"}}) {
        const Number left = number(a);
        const Number right = number(b);
        // Comparing raw bytes demands one stored form per value: the sign of a zero, needless
        // zeros and the exponent as written must leave no trace, and padding must not vary.
        EXPECT_EQ(std::memcmp(&left, &right, sizeof left), 0) << b;
    }
}

TEST(Number, RefusesWhatIsNoNumber) {
    for (const char* text :
         {"", " ", "-", ".", "1.2.3", "1e", "e5", "1e+-2", "1 2", "0x10", "1,000", "--1", "nano", "1e99999999999"}) {
        EXPECT_FALSE(kvxNumFromValue(text)) << text;
        EXPECT_FALSE(kvxDoubleFromText(text)) << text;
    }
    EXPECT_FALSE(kvxNumFromText("NaN"));
    EXPECT_FALSE(kvxFloatFromText("1e39"));
    EXPECT_EQ(kvxFloatFromText(" +2.5"), 2.5F);
    EXPECT_EQ(kvxDoubleFromText("-Infinity"), -HUGE_VAL);
}

TEST(Number, ArithmeticAgreesWithPostgres) {
    const test::PostgresDatabase database;
    // Pairs each of the 20 values with each, 400 rows. Division by zero becomes null and then NaN,
    // and the root of a negative number is NaN instead of an SQL error. Rounding to 600 places
    // widens the scale, so that tiny quotients such as -7e-200 / 1e100 keep their digits.
    const auto rows = database.rows(R"(
        with v(x) as (select unnest('{0, 1, -1, 0.1, 2.5, -19.99, 3, 1e30, 1e-30, 1e100, -7e-200, 9999999999999999999,
                18446744073709551615, 18446744073709551616, -1844674407370955161.5, NaN, Infinity, -Infinity,
                99999999999999999999999999999999999999, -1234567890123456789.0123456789012345678}'::numeric[]))
        select a.x, b.x, a.x + b.x, a.x - b.x, a.x * b.x, coalesce(round(a.x, 600) / nullif(b.x, 0), 'NaN'),
               case when a.x < 0 then 'NaN' else sqrt(round(a.x, 600)) end, (a.x > b.x)::int - (a.x < b.x)::int
        from v a, v b)");
    ASSERT_FALSE(rows.empty());
    for (const std::string& row : rows) {
        const auto fields = fieldsOf(row);
        const Number a = number(fields[0]);
        const Number b = number(fields[1]);
        const Number results[] = {a + b, a - b, a * b, a / b, kvxNumSqrt(a), kvxNumFromInt(kvxNumCompare(a, b))};
        // Fields 0 and 1 are the operands, so result i stands in field i + 2. The expected text
        // goes through number() and plain() as well, which brings both sides to one form however
        // many decimals PostgreSQL wrote.
        for (std::size_t i = 0; i < std::size(results); ++i)
            EXPECT_EQ(plain(results[i]), plain(number(fields[i + 2])))
                << "operation " << i << ": " << plain(a) << ", " << plain(b);
    }
}

TEST(Number, ConvertsToMachineTypes) {
    EXPECT_EQ(plain(kvxNumFromInt(INT64_MIN)), "-9223372036854775808");
    // The fraction is cut off before the range matters: -2147483648.9 becomes INT32_MIN and fits,
    // while 2147483648 is one too many.
    EXPECT_EQ(kvxNumToInt(number("-2147483648.9")), INT32_MIN);
    EXPECT_EQ(kvxNumToInt(number("0.99999999999999999999")), 0);
    EXPECT_FALSE(kvxNumToInt(number("2147483648")));
    EXPECT_FALSE(kvxNumToInt(number("NaN")));
    EXPECT_FALSE(kvxDoubleToInt(NAN));
    EXPECT_EQ(kvxNumToDouble(number("-0.1")), -0.1);
    EXPECT_EQ(kvxNumToDouble(number("0")), 0);
    EXPECT_EQ(kvxNumToDouble(number("1e400")), HUGE_VAL);
    // NaN equals itself and sorts above infinity, which gives doubles the same total order that
    // PostgreSQL gives numeric.
    EXPECT_EQ(kvxDoubleCompare(NAN, NAN), 0);
    EXPECT_GT(kvxDoubleCompare(NAN, HUGE_VAL), 0);
}

TEST(NumberText, GeneralFormRoundsThenTurnsScientificThenFills) {
    const std::string hundredDigits = "1" + std::string(98, '0') + "7";
    // The width is the length of the expected text, blanks included. In ten columns 123456789.5
    // rounds to 123456790, but 9999999999.5 rounds to eleven digits and turns into 1E+10. In five
    // columns 123456 still fits as 1E+05; its negative would need six, so the field is filled with
    // #.
    const std::pair<std::string, std::string> cases[] = {
        {"0.250", "      0.25"},
        {"-1200", "     -1200"},
        {"-0.0", "         0"},
        {"100.00", "       100"},
        {"-007.", "        -7"},
        {"+.50", "       0.5"},
        {"1.0e20", "     1E+20"},
        {"0.666666666666", "0.66666667"},
        {"-123456.78951", "-123456.79"},
        {"123456789.5", " 123456790"},
        {"9.9999999999", "        10"},
        {"9999999999.5", "     1E+10"},
        {"12345678901", "1.2346E+10"},
        {"-1234567890", "-1.235E+09"},
        {"0.00000000123456", "1.2346E-09"},
        {"9.99996e99", "    1E+100"},
        {"123456", "1E+05"},
        {"-123456", "#####"},
        {"0.04", " 0"},
        {"NaN", "   NaN"},
        {"-Infinity", " -Infinity"},
        {"Infinity", "  Inf"},
        {"NaN", "##"},
        {hundredDigits, hundredDigits},
    };
    for (const auto& [value, expected] : cases) {
        std::string field(expected.size(), '?');
        EXPECT_TRUE(kvxNumToText(value, field));
        EXPECT_EQ(field, expected) << value;
    }
    std::string untouched = "??";
    EXPECT_FALSE(kvxNumToText("12 crates", untouched));
    EXPECT_EQ(untouched, "??");
}

// A line of text shows a number that needs no change as it came, at the end of a blank field: that must be the field
// that the general road writes, and every other value must be left to that road.
TEST(NumberText, TheBareTextOfANumberEndsTheFieldThatTheGeneralRoadWrites) {
    static constexpr std::string_view kPieces[] = {"0", "0", "1", "7", "9", "9", "-", ".", "00", "e5", "E-3", "+", " "};
    std::mt19937 random(23);
    int bare = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string value;
        for (std::size_t pieces = 1 + random() % 12; pieces > 0; --pieces)
            value += kPieces[random() % std::size(kPieces)];
        const std::size_t width = 1 + random() % 14;
        std::string field(width, '?');
        const bool isNumber = kvxNumToText(value, field);
        const std::string_view text = kvxNumGeneralText(value, width);
        if (text.empty())
            continue;
        ++bare;
        ASSERT_TRUE(isNumber) << value;
        EXPECT_EQ(std::string(width - text.size(), ' ').append(text), field) << '"' << value << "\" in " << width;
        // The text must be the start of the value itself, not a copy: "-12.50" yields its first
        // five characters, but "-0.0" has no start that reads "0".
        EXPECT_EQ(text.data(), value.data()) << value;
    }
    // Guards against a pass in which almost no value took the short road.
    EXPECT_GT(bare, 1000);
    const std::string hundredDigits = "1" + std::string(98, '0') + "7";
    EXPECT_EQ(kvxNumGeneralText(hundredDigits, hundredDigits.size()), hundredDigits);
    EXPECT_EQ(kvxNumGeneralText("-12.50", 5), "-12.5");
    EXPECT_EQ(kvxNumGeneralText("-12.50", 4), "");
    EXPECT_EQ(kvxNumGeneralText("-0.0", 10), "");
    EXPECT_EQ(kvxNumGeneralText("12 crates", 10), "");
}

TEST(NumberText, PlainFormKeepsEveryDigit) {
    char buffer[kPlainNumberSize];
    // Plain form gives the shortest digits that read back as the same value: 0.1F needs one, 0.1 +
    // 0.2 needs seventeen.
    EXPECT_EQ(kvxFloatToTextPlain(0.1F, buffer), "0.1");
    EXPECT_EQ(kvxDoubleToTextPlain(0.1 + 0.2, buffer), "0.30000000000000004");
    EXPECT_EQ(kvxDoubleToTextPlain(-1.7976931348623157e308, buffer), "-1.7976931348623157E+308");
    EXPECT_EQ(plain(number("1.23456789012345678e-120")), "1.23456789012345678E-120");
}

TEST(NumberModel, AgreesWithPostgres) {
    const test::PostgresDatabase database;
    // PostgreSQL joins the quoted model strings on successive lines, and string_to_array splits
    // them at blanks, so a model with a blank cannot stand here. The filter drops rows such as
    // 999.995 under 9.99EEEE; a similar carry is in the next test's table.
    const auto rows = database.rows(R"(
        select x, m, to_char(x, m)
        from unnest('{0, 0.004, -0.004, 0.5, -0.5, 7, -12.345, 999.995, 1000, -1234.5, 98765.4321, 1e7}'::numeric[]) x,
             unnest(string_to_array('9 999 0999 9090 990.99 999.00 9,999.99 9G999D9 0,000 99,99,999 9.999,9 S9999 '
                 'S0999.9 9999S 9999.99MI MI9999 9999PR 9,990.0PR 999V99 90V9 9.99EEEE 9EEEE 99.9EEEE FM9999 FM9990.09 '
                 'FM9,999.99 FM0999 FMS9999 FM9999MI FMMI9999 FM9999PR', ' ')) m
        where to_char(x, m) !~ '10(\.0+)?e' -- it leaves a mantissa that was rounded up to ten)");
    ASSERT_FALSE(rows.empty());
    for (const std::string& row : rows) {
        auto fields = fieldsOf(row);
        const std::string field = underModel(fields[0], fields[1]);
        std::string& expected = fields[2];
        // We fill the whole field where it fills the digits, and pad where it does not.
        if (expected.find('#') != expected.npos)
            expected.assign(field.size(), '#');
        // For these models to_char can give shorter text than our field. With a field of five and
        // "-12" from PostgreSQL, three blanks go in front; min keeps the unsigned difference from
        // wrapping when the text is longer.
        if (fields[1].starts_with("FM") || fields[1].ends_with("EEEE") || fields[1].starts_with("MI"))
            expected.insert(0, field.size() - std::min(field.size(), expected.size()), ' ');
        EXPECT_EQ(field, expected) << row;
    }
}

TEST(NumberModel, HasElementsOfItsOwn) {
    // Hexadecimal rounds first, so 255.5 is 256 and shows as 100, and the case of the x sets that
    // of the digits. With 9.9EEEE, 1e100 uses up all eight columns, and its negative has no room
    // for the sign.
    const struct {
        const char *value, *model, *expected;
    } cases[] = {
        {"-12.5", "$9,999.99", "   -$12.50"},
        {"0.5", "$9.99", "  $.50"},
        {"-3", "$999PR", "  <$3>"},
        {"0.004", "B9.99", "     "},
        {"1", "b9.99", " 1.00"},
        {"255.5", "XXXX", "  100"},
        {"171", "0xxx", " 00ab"},
        {"0", "XX", "  0"},
        {"256", "XX", "###"},
        {"-1", "XX", "###"},
        {"NaN", "999.9", "   NaN"},
        {"-Infinity", "99", "###"},
        {"0.5", ".99", " .50"},
        {"0", "FM.99", "  .0"},
        {"999.9", "9.9EEEE", " 1.0e+03"},
        {"1e100", "9.9EEEE", "1.0e+100"},
        {"-1e100", "9.9EEEE", "########"},
    };
    for (const auto& [value, model, expected] : cases)
        EXPECT_EQ(underModel(value, model), expected) << value << " " << model;
}

TEST(NumberModel, RefusesMalformedModels) {
    for (const char* model : {"", "A10", "FM", "$", "9.9.9", "9V9.9", "S9S", "S9PR", "PR9", "9MI9", "$$9", "9X", "X9",
                              "SX", "9EE", ".9EEEE", "9,9EEEE", "9 9"})
        EXPECT_FALSE(kvxNumFormatParse(model)) << model;
    // The characters are valid, so the length alone decides.
    EXPECT_FALSE(kvxNumFormatParse(std::string(kMaxNumberModelLength + 1, '9')));
}

TEST(NumberModel, ReadsOnlyWhatFitsIt) {
    // The text may leave out the comma, as 1234 does, but not put it in the wrong place, as 12,34
    // does. V shifts the point, so 1234 under 99V99 is 12.34. The word no stands for a refusal.
    const struct {
        const char *text, *model, *expected;
    } cases[] = {
        {" -$1,234.5", "$9,999.99", "-1234.5"},
        {"1234", "$9,999.99", "1234"},
        {"12,34", "9,999", "no"},
        {"1000", "999", "no"},
        {"1.234", "9.99", "no"},
        {"1.5", "99", "no"},
        {"$5", "99", "no"},
        {"<12>", "99PR", "-12"},
        {"12>", "99PR", "no"},
        {"12-", "99MI", "-12"},
        {"0.5", ".99", "0.5"},
        {"1.5e+03", "9.9EEEE", "1500"},
        {"1234", "99V99", "12.34"},
        {"fF", "XX", "255"},
        {"100", "XX", "no"},
        {"", "99", "no"},
    };
    for (const auto& [text, model, expected] : cases) {
        const std::optional<Number> value = kvxNumFromTextFormat(text, kvxNumFormatParse(model).value());
        EXPECT_EQ(value ? plain(*value) : "no", expected) << text << " " << model;
    }
}

} // namespace
} // namespace qorbel
