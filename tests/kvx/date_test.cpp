/*
 * Checks dates in both directions: a compiled model such as DD.MM.YYYY writes a date as text and
 * reads text back into a date. Writing is compared with what PostgreSQL's to_char makes of the
 * same date and model. Reading is checked against a fixed current day, so the results do not
 * change with the calendar.
 */
#include "kvx/date.h"
#include "support/postgres.h"

#include <gtest/gtest.h>

namespace qorbel {
namespace {

std::string written(const DateTime& date, std::string_view model) {
    const DateFormat format = kvxDateFormatCompile(model).value();
    // The width computed from the format must be enough for whatever the model writes, as the
    // buffer has just that size.
    std::string buffer(kvxDateFormatWidth(format), '?');
    return std::string(kvxDateToText(date, format, buffer));
}

TEST(Date, WritingAgreesWithPostgres) {
    const test::PostgresDatabase database;
    const std::string model = R"(YYYY-MM-DD YY Q DDD D J MONTH Mon mon Day DY hh24:mi:ss HH12 AM pm FF3 "at";)";
    for (const std::string date :
         {"2024-02-29 00:05:09.25", "0001-01-01", "9999-12-31T23:59:59.999", "1900-09-05 12:00"})
        EXPECT_EQ(written(kvxDateFromIso(date).value(), model),
                  database.run("select to_char(timestamp '" + date + "', '" + model + "')"));
}

TEST(Date, FillModeSwitchesAndZonesShow) {
    DateTime date = kvxDateFromIso("2031-05-04 07:08:09-03:30").value();
    // The first FM drops the padding of names and numbers, and the second brings it back, hence
    // "4" but "07".
    EXPECT_EQ(written(date, "FMDay Month dd FMhh24:mi:ss"), "Sunday May 4 07:08:09");
    // ISO text carries only the offset, so the zone's name is put in by hand. The seconds of the
    // day are 7 * 3600 + 8 * 60 + 9 = 25689.
    std::string_view("NST").copy(date.zoneName, 3);
    EXPECT_EQ(written(date, "SSSSS TZR TZD"), "25689 -03:30 NST");
}

TEST(Date, RefusesMalformedModelsAndValues) {
    for (const char* model : {"", "YYYY-XX", "DD \"open", "999"})
        EXPECT_FALSE(kvxDateFormatCompile(model)) << model;
    for (const char* value :
         {"infinity", "0044-03-15 BC", "12345-01-01", "2023-02-29", "2023-1-01", "2023-01-01 24:00"})
        EXPECT_FALSE(kvxDateFromIso(value)) << value;
}

TEST(Date, ReadsOnlyRealDatesThatMatchTheModel) {
    // Supplies what a model leaves out: "12:30 am" gets its year and month but the first day of
    // the month. It also sets the century, so 75 becomes 2075 with YY and 1975 with RR. A weekday
    // is only checked, and 15 June 2031 is a Sunday.
    const DateTime today{.year = 2031, .month = 6, .day = 15};
    const struct {
        const char *text, *model, *expected;
    } cases[] = {
        {"29.2.2020", "DD.MM.YYYY", "2020-02-29 00:00"},
        {"31.02.2020", "DD.MM.YYYY", "no"},
        {"20240105", "YYYYMMDD", "2024-01-05 00:00"},
        {"2024-01-05x", "YYYY-MM-DD", "no"},
        {"2024/01/05", "YYYY-MM-DD", "no"},
        {"2024-01", "YYYY-MM-DD", "no"},
        {"3-march-75", "DD-MON-YY", "2075-03-03 00:00"},
        {"3-MAR-75", "DD-MON-RR", "1975-03-03 00:00"},
        {"12:30 am", "HH:MI AM", "2031-06-01 00:30"},
        {"13:30 PM", "HH:MI AM", "no"},
        {"2024 366", "YYYY DDD", "2024-12-31 00:00"},
        {"2023 366", "YYYY DDD", "no"},
        {"Sun 15", "Dy DD", "2031-06-15 00:00"},
        {"Mon 15", "Dy DD", "no"},
        {"2460000", "J", "2023-02-24 00:00"},
        {"0000-01-01", "YYYY-MM-DD", "no"},
    };
    for (const auto& [text, model, expected] : cases) {
        const std::optional<DateTime> date = kvxDateFromText(text, kvxDateFormatCompile(model).value(), today);
        EXPECT_EQ(date ? written(*date, "YYYY-MM-DD HH24:MI") : "no", expected) << text << " " << model;
    }
}

} // namespace
} // namespace qorbel
