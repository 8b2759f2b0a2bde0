#pragma once
// Calendar dates of the stored date-times ("rateDate", "LaunchDate"): local date and
// time as text, "2024-03-09 14:05:00". Reading also takes a 'T' between date and time,
// a date alone, and month/day/year with slashes, so text written by an older build reads.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace spades {

struct LocalDateTime {
    int32_t year = 1, month = 1, day = 1;
    int32_t hour = 0, minute = 0, second = 0;
};

// Days since 1970-01-01 of a calendar date (proleptic Gregorian).
int64_t DaysFromCivil(int32_t year, int32_t month, int32_t day);
inline int64_t DayNumber(const LocalDateTime& t) { return DaysFromCivil(t.year, t.month, t.day); }

std::string FormatLocalDateTime(const LocalDateTime& t);
// Nothing for text that is not a valid date-time.
std::optional<LocalDateTime> ParseLocalDateTime(std::string_view text);
// As ParseLocalDateTime; text that does not parse is the earliest date, 0001-01-01.
LocalDateTime ParseLocalDateTimeOrEarliest(std::string_view text);

// The machine's local date and time now.
LocalDateTime LocalNow();
using LocalClock = std::function<LocalDateTime()>;

}  // namespace spades
