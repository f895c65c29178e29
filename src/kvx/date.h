// Dates and times of the Gregorian calendar, years 1 to 9999, and their format models.
// Nothing here allocates.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace qorbel {

/// The date format of a session that has not chosen another.
inline constexpr std::string_view kDefaultDateFormat = "YYYY-MM-DD";

struct DateTime {
    int year = 1;
    int month = 1; ///< 1 to 12
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int microsecond = 0;
    int utcOffset = 0;     ///< minutes east of Greenwich
    char zoneName[8] = {}; ///< the zone's abbreviation, NUL-terminated; empty when not known

    bool operator==(const DateTime&) const = default;
};

inline constexpr std::size_t kMaxDateModelLength = 100;

/// Room for the text of any date under any model.
inline constexpr std::size_t kDateTextSize = 7 * kMaxDateModelLength;

/// A compiled model. Its elements are YYYY YY RRRR RR Q MM MON MONTH DDD DD D DY DAY J HH HH12 HH24
/// MI SS SSSSS FF FF1..FF9 AM PM TZH TZM TZR TZD, punctuation and "quoted text". A name is written
/// in the case of its element (MON, Mon, mon); each FM switches padding off or on again.
struct DateFormat {
    struct Item {
        std::uint8_t element; ///< a row of the element table
        char detail;          ///< the character of a literal, the case of a name, the digits of FF
        bool padded;
    };
    Item items[kMaxDateModelLength] = {};
    std::uint8_t count = 0;
};

/// The local date and time.
DateTime kvxDateCurrent();

/// Compiles a model; nothing when it is empty or not valid.
std::optional<DateFormat> kvxDateFormatCompile(std::string_view model);

/// The most bytes that a date can take under the model.
std::size_t kvxDateFormatWidth(const DateFormat& format);

/// Writes the date into `buffer` and returns the text, which is cut where the buffer ends.
std::string_view kvxDateToText(const DateTime& date, const DateFormat& format, std::span<char> buffer);

/// Reads a date under a model; nothing when the text does not match or names no real date. `today`
/// supplies the century of a short year, and the year and month when the model has none.
std::optional<DateTime> kvxDateFromText(std::string_view text, const DateFormat& format, const DateTime& today);

/// Reads a date as both databases spell it: YYYY-MM-DD, then perhaps " HH:MI[:SS[.fraction]]"
/// (or with a T) and a zone offset. Nothing for any other text, such as "infinity" or a date BC.
std::optional<DateTime> kvxDateFromIso(std::string_view text);

} // namespace qorbel
