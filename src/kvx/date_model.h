// What writing a date and reading one share: the elements of a model, and the calendar.
#pragma once

#include "kvx/date.h"

#include <span>
#include <string_view>

namespace qorbel {

enum class DateField : std::uint8_t {
    Literal,
    Year,
    ShortYear,
    RoundedYear,
    Quarter,
    Month,
    MonthName,
    Day,
    DayOfYear,
    Weekday,
    WeekdayName,
    JulianDay,
    Hour,
    Hour12,
    Meridiem,
    Minute,
    Second,
    SecondOfDay,
    Fraction,
    ZoneHour,
    ZoneMinute,
    ZoneOffset,
    ZoneName
};

struct DateElement {
    std::string_view name;
    DateField field;
    int width;
};

const DateElement& dateElementOf(const DateFormat::Item& item);

/// The names that an element can show, in the order of their values; empty for a number.
std::span<const std::string_view> dateNames(DateField field);

/// What a numeric element shows; for a name, its place in dateNames counted from 1.
int dateFieldValue(DateField field, const DateTime& date);

/// Days since 1970-01-01. A day beyond the end of its month counts on into the next.
int dayNumberOf(int year, int month, int day);

inline constexpr int kJulianDayOf1970 = 2440588;
inline constexpr int kMinutesPerHour = 60;
inline constexpr int kSecondsPerMinute = 60;
inline constexpr int kMicrosecondDigits = 6;

} // namespace qorbel
