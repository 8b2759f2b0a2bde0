#pragma once
// Local date and time and their texts, written once for every caller: the stored
// date-times ("rateDate", "LaunchDate", "2024-03-09 14:05:00"), the day of the usage
// record ("2024-03-09"), the saved game's description and the analytics log's stamps
// ("2024-03-09T14:05:00.123"). Reading also takes a 'T' between date and time, a date
// alone, and month/day/year with slashes, so text written by an older build reads.
// Nothing here reads the clock: the time comes from a LocalClock the caller is given.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace spades {

struct LocalDateTime {
    int32_t year = 1, month = 1, day = 1;
    int32_t hour = 0, minute = 0, second = 0;
    int32_t millisecond = 0;  // only the analytics stamps show it
};

// Days since 1970-01-01 of a calendar date (proleptic Gregorian).
int64_t DaysFromCivil(int32_t year, int32_t month, int32_t day);
inline int64_t DayNumber(const LocalDateTime& t) { return DaysFromCivil(t.year, t.month, t.day); }

// "2024-03-09 14:05:00"
std::string FormatLocalDateTime(const LocalDateTime& t);
// "2024-03-09"
std::string FormatLocalDate(const LocalDateTime& t);
// "2024-03-09T14:05:00.123"
std::string FormatLocalTimeStamp(const LocalDateTime& t);
// Nothing for text that is not a valid date-time.
std::optional<LocalDateTime> ParseLocalDateTime(std::string_view text);
// As ParseLocalDateTime; text that does not parse is the earliest date, 0001-01-01.
LocalDateTime ParseLocalDateTimeOrEarliest(std::string_view text);

// The local date and time now: the machine's (LocalNow, app/engine/Time.h) or a test's.
using LocalClock = std::function<LocalDateTime()>;

}  // namespace spades
