// The clock, compiling date models, and writing a date under one.
#include "kvx/date.h"

#include "kvx/date_model.h"
#include "kvx/decimal_digits.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>

namespace qorbel {
namespace {

using enum DateField;

/// The first row that matches wins, so a name stands before any that it begins with.
constexpr DateElement kElements[] = {
    {"", Literal, 1},       {"YYYY", Year, 4},         {"YY", ShortYear, 2},   {"RRRR", RoundedYear, 4},
    {"RR", RoundedYear, 2}, {"Q", Quarter, 1},         {"MM", Month, 2},       {"MONTH", MonthName, 9},
    {"MON", MonthName, 3},  {"DDD", DayOfYear, 3},     {"DD", Day, 2},         {"DAY", WeekdayName, 9},
    {"DY", WeekdayName, 3}, {"D", Weekday, 1},         {"J", JulianDay, 7},    {"HH24", Hour, 2},
    {"HH12", Hour12, 2},    {"HH", Hour12, 2},         {"AM", Meridiem, 2},    {"PM", Meridiem, 2},
    {"MI", Minute, 2},      {"SSSSS", SecondOfDay, 5}, {"SS", Second, 2},      {"FF", Fraction, 9},
    {"TZH", ZoneHour, 3},   {"TZM", ZoneMinute, 2},    {"TZR", ZoneOffset, 6}, {"TZD", ZoneName, 7},
};

constexpr std::string_view kMonthNames[] = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                                            "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
constexpr std::string_view kWeekdayNames[] = {"SUNDAY",   "MONDAY", "TUESDAY", "WEDNESDAY",
                                              "THURSDAY", "FRIDAY", "SATURDAY"};
constexpr std::string_view kMeridiemNames[] = {"AM", "PM"};

constexpr std::string_view kPunctuation = " -/,.;:_()";
constexpr int kLongestName = 9;

bool isLower(char c) {
    return c >= 'a' && c <= 'z';
}

/// How many letters of a name are capitals, going by the spelling of its element.
char capitalsOf(std::string_view spelling) {
    if (isLower(spelling.front()))
        return 0;
    return spelling.size() > 1 && isLower(spelling[1]) ? 1 : kLongestName;
}

bool takeElement(std::string_view& model, bool padded, DateFormat& format) {
    const std::string_view spelling = model;
    static_assert(std::size(kElements) <= UINT8_MAX, "an item numbers its element in a byte");
    for (std::size_t row = 1; row < std::size(kElements); ++row) {
        if (!takeLetters(model, kElements[row].name))
            continue;
        char detail = capitalsOf(spelling);
        if (kElements[row].field == Fraction) {
            const bool counted = !model.empty() && model.front() >= '1' && model.front() <= '9';
            detail = static_cast<char>(counted ? model.front() - '0' : kMicrosecondDigits);
            model.remove_prefix(counted ? 1 : 0);
        }
        format.items[format.count++] = {static_cast<std::uint8_t>(row), detail, padded};
        return true;
    }
    return false;
}

bool takeLiteral(std::string_view& model, DateFormat& format) {
    const bool quoted = model.front() == '"';
    const std::size_t last = quoted ? model.find('"', 1) : 0;
    if (quoted ? last == model.npos : kPunctuation.find(model.front()) == model.npos)
        return false;
    for (const char c : quoted ? model.substr(1, last - 1) : model.substr(0, 1))
        format.items[format.count++] = {0, c, true};
    model.remove_prefix(last + 1);
    return true;
}

// Each of these writes at `out` and returns the end of what it wrote.

char* putNumber(char* out, int value, int width, bool padded = true) {
    char* end = out + width;
    for (char* digit = end; digit != out; value /= 10)
        *--digit = static_cast<char>('0' + value % 10);
    if (padded)
        return end;
    char* first = std::find_if(out, end - 1, [](char digit) { return digit != '0'; });
    return first == out ? end : std::copy(first, end, out);
}

char* putName(char* out, std::string_view name, int width, const DateFormat::Item& item) {
    const int length = std::min(static_cast<int>(name.size()), width);
    for (int i = 0; i < length; ++i) {
        const char letter = name[static_cast<std::size_t>(i)];
        *out++ = i < item.detail ? letter : static_cast<char>(letter - 'A' + 'a');
    }
    return item.padded ? std::fill_n(out, width - length, ' ') : out;
}

char* putZoneHour(char* out, const DateTime& date) {
    *out++ = date.utcOffset < 0 ? '-' : '+';
    return putNumber(out, std::abs(date.utcOffset) / kMinutesPerHour, 2);
}

char* putItem(char* out, const DateFormat::Item& item, const DateTime& date) {
    const DateElement& element = dateElementOf(item);
    switch (element.field) {
    case Literal:
        *out = item.detail;
        return out + 1;
    case MonthName:
    case WeekdayName:
    case Meridiem: {
        const auto index = static_cast<std::size_t>(dateFieldValue(element.field, date) - 1);
        return putName(out, dateNames(element.field)[index], element.width, item);
    }
    case Fraction:
        putNumber(out, date.microsecond * 1000, element.width);
        return out + item.detail;
    case ZoneHour:
        return putZoneHour(out, date);
    case ZoneOffset:
        out = putZoneHour(out, date);
        *out++ = ':';
        return putNumber(out, dateFieldValue(ZoneMinute, date), 2);
    case ZoneName:
        return out + std::string_view(date.zoneName).copy(out, sizeof date.zoneName);
    default:
        return putNumber(out, dateFieldValue(element.field, date), element.width, item.padded);
    }
}

} // namespace

const DateElement& dateElementOf(const DateFormat::Item& item) {
    return kElements[item.element];
}

std::span<const std::string_view> dateNames(DateField field) {
    switch (field) {
    case MonthName:
        return kMonthNames;
    case WeekdayName:
        return kWeekdayNames;
    case Meridiem:
        return kMeridiemNames;
    default:
        return {};
    }
}

int dayNumberOf(int year, int month, int day) {
    const std::chrono::sys_days first = std::chrono::year(year) / month / 1;
    return static_cast<int>(first.time_since_epoch().count()) + day - 1;
}

int dateFieldValue(DateField field, const DateTime& date) {
    switch (field) {
    case Year:
    case ShortYear:
    case RoundedYear:
        return date.year;
    case Quarter:
        return (date.month + 2) / 3;
    case Month:
    case MonthName:
        return date.month;
    case Day:
        return date.day;
    case DayOfYear:
        return dayNumberOf(date.year, date.month, date.day) - dayNumberOf(date.year, 1, 1) + 1;
    case Weekday:
    case WeekdayName:
        return (dayNumberOf(date.year, date.month, date.day) + kJulianDayOf1970 + 1) % 7 + 1;
    case JulianDay:
        return dayNumberOf(date.year, date.month, date.day) + kJulianDayOf1970;
    case Hour:
        return date.hour;
    case Hour12:
        return (date.hour + 11) % 12 + 1;
    case Meridiem:
        return date.hour / 12 + 1;
    case Minute:
        return date.minute;
    case Second:
        return date.second;
    case SecondOfDay:
        return (date.hour * kMinutesPerHour + date.minute) * kSecondsPerMinute + date.second;
    case ZoneMinute:
        return std::abs(date.utcOffset) % kMinutesPerHour;
    default:
        return 0;
    }
}

DateTime kvxDateCurrent() {
    std::timespec now{};
    // It fails only for a base other than TIME_UTC.
    static_cast<void>(std::timespec_get(&now, TIME_UTC));
    std::tm local{};
    localtime_r(&now.tv_sec, &local);
    DateTime date{.year = local.tm_year + 1900,
                  .month = local.tm_mon + 1,
                  .day = local.tm_mday,
                  .hour = local.tm_hour,
                  .minute = local.tm_min,
                  .second = local.tm_sec,
                  .microsecond = static_cast<int>(now.tv_nsec / 1000),
                  .utcOffset = static_cast<int>(local.tm_gmtoff / kSecondsPerMinute)};
    if (local.tm_zone != nullptr)
        std::string_view(local.tm_zone).copy(date.zoneName, sizeof date.zoneName - 1);
    return date;
}

std::optional<DateFormat> kvxDateFormatCompile(std::string_view model) {
    if (model.empty() || model.size() > kMaxDateModelLength)
        return std::nullopt;
    DateFormat format;
    bool padded = true;
    while (!model.empty()) {
        if (takeLetters(model, "FM"))
            padded = !padded;
        else if (!takeElement(model, padded, format) && !takeLiteral(model, format))
            return std::nullopt;
    }
    return format;
}

std::size_t kvxDateFormatWidth(const DateFormat& format) {
    int width = 0;
    for (const DateFormat::Item& item : std::span(format.items, format.count))
        width += dateElementOf(item).field == Fraction ? item.detail : dateElementOf(item).width;
    return static_cast<std::size_t>(width);
}

std::string_view kvxDateToText(const DateTime& date, const DateFormat& format, std::span<char> buffer) {
    char text[kDateTextSize];
    char* end = text;
    for (const DateFormat::Item& item : std::span(format.items, format.count))
        end = putItem(end, item, date);
    return {buffer.data(), std::string_view(text, end).copy(buffer.data(), buffer.size())};
}

} // namespace qorbel
