// Reading dates: under a model, and as the databases spell them.
#include "kvx/date.h"
#include "kvx/date_model.h"
#include "kvx/decimal_digits.h"

#include <algorithm>
#include <array>
#include <chrono>

namespace qorbel {
namespace {

using enum DateField;

constexpr int kLastYear = 9999;
// Bounds the short form that takeName tries; a name with fewer letters, such as AM, is its own
// abbreviation.
constexpr int kAbbreviationLength = 3;

/// What a text gave for each field, before the fields are checked against each other.
class Readings {
public:
    std::optional<int>& operator[](DateField field) { return values_[static_cast<std::size_t>(field)]; }

private:
    // The size rests on ZoneName being the last enumerator; a field added behind it would index
    // past the end.
    std::array<std::optional<int>, static_cast<std::size_t>(ZoneName) + 1> values_;
};

/// Steps over one to `width` digits.
std::optional<int> takeNumber(std::string_view& text, int width) {
    // Stopping at `width` lets fields stand without separators: with width 4, 20240315 gives 2024
    // and leaves 0315 for the next element.
    int value = 0;
    int digits = 0;
    for (; digits < width && !text.empty() && isDigit(text.front()); ++digits) {
        value = value * 10 + (text.front() - '0');
        text.remove_prefix(1);
    }
    return digits > 0 ? std::optional(value) : std::nullopt;
}

/// Steps over the digits of a fraction of a second, and gives its microseconds.
std::optional<int> takeFraction(std::string_view& text) {
    const std::size_t before = text.size();
    std::optional<int> value = takeNumber(text, kMicrosecondDigits);
    // Scales a short fraction up: "25" gives 25 after two digits, and four more steps make it
    // 250000 microseconds.
    for (std::size_t digits = before - text.size(); value && digits < kMicrosecondDigits; ++digits)
        *value *= 10;
    // Digits seven to nine are read and dropped, so nanoseconds are cut, not rounded.
    takeNumber(text, 3);
    return value;
}

/// Steps over +HH, and with `withMinutes` over :MI behind it; gives minutes.
std::optional<int> takeZoneOffset(std::string_view& text, bool withMinutes) {
    constexpr int kMaxZoneHour = 15;
    const bool west = takeLetters(text, "-");
    if (!west && !takeLetters(text, "+"))
        return std::nullopt;
    const std::optional<int> hours = takeNumber(text, 2);
    // Without a colon the minutes are 0, but a colon with no digit behind it gives nothing and the
    // offset is refused.
    const std::optional<int> minutes = withMinutes && takeLetters(text, ":") ? takeNumber(text, 2) : 0;
    if (!hours || *hours > kMaxZoneHour || !minutes || *minutes >= kMinutesPerHour)
        return std::nullopt;
    // The sign covers hours and minutes together: -05:30 gives -(5 * 60 + 30) = -330.
    return (*hours * kMinutesPerHour + *minutes) * (west ? -1 : 1);
}

/// Steps over a name, whole or abbreviated, and gives its place counted from 1.
std::optional<int> takeName(std::string_view& text, std::span<const std::string_view> names) {
    // The whole name is tried first; otherwise MARCH would match as MAR and leave CH to spoil the
    // next element.
    for (std::size_t i = 0; i < names.size(); ++i)
        if (takeLetters(text, names[i]) || takeLetters(text, names[i].substr(0, kAbbreviationLength)))
            return static_cast<int>(i) + 1;
    return std::nullopt;
}

/// Two digits under YY lie in this century; under RR and RRRR, within fifty years of its nearer end.
std::optional<int> takeYear(std::string_view& text, const DateElement& element, int thisYear) {
    const std::size_t before = text.size();
    const std::optional<int> year = takeNumber(text, element.width);
    // Counts the digits read, not the value, so under RRRR 0024 is the year 24 while 24 gets a
    // century.
    if (!year || element.field == Year || before - text.size() > 2)
        return year;
    if (element.field == ShortYear)
        return thisYear / 100 * 100 + *year;
    // With 2024 as this year the base is 2000: 49 gives 2049 and 50 gives 1950. With 2060 the base
    // is 2100: 10 gives 2110 and 70 gives 2070.
    return (thisYear + 50) / 100 * 100 + *year - (*year >= 50 ? 100 : 0);
}

bool takeLiteral(std::string_view& text, char literal) {
    const bool found = text.starts_with(literal);
    text.remove_prefix(found ? 1 : 0);
    // takeItem has already trimmed the text, so a blank in the model finds none here and has to
    // pass without one.
    return found || literal == ' ';
}

bool takeItem(std::string_view& text, const DateFormat::Item& item, int thisYear, Readings& read) {
    const DateElement& element = dateElementOf(item);
    // This trims both ends, so blanks behind the date are gone too before kvxDateFromText checks
    // for leftover text.
    text = trimBlanks(text);
    // Fails when the element found nothing, or when the same field was read before with another
    // value, as with MM and MON naming different months.
    const auto store = [&read](DateField field, std::optional<int> value) {
        const bool agrees = value && read[field].value_or(*value) == *value;
        read[field] = value;
        return agrees;
    };
    switch (element.field) {
    case Literal:
        return takeLiteral(text, item.detail);
    case Year:
    case ShortYear:
    case RoundedYear:
        return store(Year, takeYear(text, element, thisYear));
    case MonthName:
        return store(Month, takeName(text, dateNames(MonthName)));
    case WeekdayName:
        return store(Weekday, takeName(text, dateNames(WeekdayName)));
    case Meridiem:
        return store(Meridiem, takeName(text, dateNames(Meridiem)));
    case Fraction:
        return store(Fraction, takeFraction(text));
    case ZoneHour:
    case ZoneOffset:
        // The hour is kept in minutes under ZoneOffset; a separate ZoneMinute goes through the
        // default case, and assembleTime joins the two.
        return store(ZoneOffset, takeZoneOffset(text, element.field == ZoneOffset));
    case ZoneName:
        // The name is skipped unread up to the next blank; when there is none, find gives npos and
        // min turns that into the rest of the text.
        text.remove_prefix(std::min(text.find(' '), text.size()));
        return true;
    default:
        return store(element.field, takeNumber(text, element.width));
    }
}

void setDay(DateTime& date, int dayNumber) {
    const std::chrono::year_month_day day{std::chrono::sys_days(std::chrono::days(dayNumber))};
    date.year = static_cast<int>(day.year());
    date.month = static_cast<int>(static_cast<unsigned>(day.month()));
    date.day = static_cast<int>(static_cast<unsigned>(day.day()));
}

// Upper bounds are enough for the time, since takeNumber accepts no sign; day.ok() refuses days
// such as 30 February.
bool isReal(const DateTime& date) {
    const auto day = std::chrono::year(date.year) / date.month / date.day;
    return date.year >= 1 && date.year <= kLastYear && day.ok() && date.hour < 24 && date.minute < kMinutesPerHour &&
           date.second < kSecondsPerMinute;
}

// A Julian day wins over a day of the year, and either replaces year, month and day; bearsOut
// later catches a field that disagrees. A quarter alone gives its first month: 3 * 3 - 2 = 7,
// July.
void assembleDay(Readings& read, const DateTime& today, DateTime& date) {
    date.year = read[Year].value_or(today.year);
    date.month = read[Month].value_or(read[Quarter] ? *read[Quarter] * 3 - 2 : today.month);
    date.day = read[Day].value_or(1);
    if (read[JulianDay])
        setDay(date, *read[JulianDay] - kJulianDayOf1970);
    else if (read[DayOfYear])
        setDay(date, dayNumberOf(date.year, 1, *read[DayOfYear]));
}

void assembleTime(Readings& read, DateTime& date) {
    // The second of the day fills whichever parts were not read themselves: 45296 is 754 minutes
    // and 56 seconds, so 12:34:56.
    const int seconds = read[SecondOfDay].value_or(0);
    const int minutes = seconds / kSecondsPerMinute;
    date.hour = read[Hour].value_or(minutes / kMinutesPerHour);
    // The remainder turns 12 into 0 before the half day is added, so 12 becomes hour 0, or 12 with
    // the second meridiem name; 7 becomes 7 or 19.
    if (read[Hour12])
        date.hour = *read[Hour12] % 12 + (read[Meridiem] == 2 ? 12 : 0);
    date.minute = read[Minute].value_or(minutes % kMinutesPerHour);
    date.second = read[Second].value_or(seconds % kSecondsPerMinute);
    date.microsecond = read[Fraction].value_or(0);
    date.utcOffset = read[ZoneOffset].value_or(0);
    // Minutes move the offset away from zero: -300 with 30 gives -330.
    date.utcOffset += read[ZoneMinute].value_or(0) * (date.utcOffset < 0 ? -1 : 1);
}

/// Whether the date bears out every field that was read, such as the name of its weekday.
bool bearsOut(const DateTime& date, Readings& read) {
    const bool namesDay = read[Day] || read[DayOfYear] || read[JulianDay];
    const bool namesHour = read[Hour] || read[Hour12] || read[SecondOfDay];
    // A weekday cannot choose a date by itself, so without a day a valid one is ignored. One out
    // of range stays and is compared below. An empty optional compares less than 1 and skips this.
    if (!namesDay && read[Weekday] >= 1 && read[Weekday] <= std::ssize(dateNames(WeekdayName)))
        read[Weekday].reset();
    // Without an hour the time defaults to hour 0, which a PM would contradict, so the half day is
    // dropped.
    if (!namesHour)
        read[Meridiem].reset();
    // Minute, Second and Fraction are missing here because assembleTime copies them unchanged
    // whenever they were read.
    const auto fields = {Year,      Quarter, Month,  Day,      DayOfYear,   Weekday,
                         JulianDay, Hour,    Hour12, Meridiem, SecondOfDay, ZoneMinute};
    return std::all_of(fields.begin(), fields.end(),
                       [&](DateField field) { return !read[field] || *read[field] == dateFieldValue(field, date); });
}

/// Steps over `separator` and exactly `width` digits.
bool takeIsoField(std::string_view& text, std::string_view separator, int width, int& field) {
    const std::size_t before = text.size();
    const std::optional<int> value = takeLetters(text, separator) ? takeNumber(text, width) : std::nullopt;
    field = value.value_or(0);
    // takeNumber accepts fewer digits, so the length is checked here: "-3" for a month of width 2
    // uses two characters, not three, and fails.
    return value && before - text.size() == separator.size() + static_cast<std::size_t>(width);
}

// Needs a text that is not empty, since it looks at the front at once; kvxDateFromIso checks that
// first. Seconds are optional.
bool takeIsoTime(std::string_view& text, DateTime& date) {
    if (!takeIsoField(text, text.front() == 'T' ? "T" : " ", 2, date.hour) ||
        !takeIsoField(text, ":", 2, date.minute) || (text.starts_with(':') && !takeIsoField(text, ":", 2, date.second)))
        return false;
    const std::optional<int> fraction = takeLetters(text, ".") ? takeFraction(text) : 0;
    // An absent offset or a Z means 0; anything else left must start with a signed offset.
    const std::optional<int> offset = text.empty() || takeLetters(text, "Z") ? 0 : takeZoneOffset(text, true);
    date.microsecond = fraction.value_or(0);
    date.utcOffset = offset.value_or(0);
    return fraction && offset;
}

} // namespace

std::optional<DateTime> kvxDateFromText(std::string_view text, const DateFormat& format, const DateTime& today) {
    // All elements are read before any is interpreted, so their order in the model does not
    // matter.
    Readings read;
    for (const DateFormat::Item& item : std::span(format.items, format.count))
        if (!takeItem(text, item, today.year, read))
            return std::nullopt;
    DateTime date;
    assembleDay(read, today, date);
    assembleTime(read, date);
    // The order counts: bearsOut computes fields from the date, so it runs only once isReal has
    // accepted it.
    if (!text.empty() || !isReal(date) || !bearsOut(date, read))
        return std::nullopt;
    return date;
}

std::optional<DateTime> kvxDateFromIso(std::string_view text) {
    DateTime date;
    // Each step continues where the last stopped, and && ends at the first mismatch, so "infinity"
    // fails on the year.
    const bool matches = takeIsoField(text, "", 4, date.year) && takeIsoField(text, "-", 2, date.month) &&
                         takeIsoField(text, "-", 2, date.day) && (text.empty() || takeIsoTime(text, date));
    if (!matches || !text.empty() || !isReal(date))
        return std::nullopt;
    return date;
}

} // namespace qorbel
