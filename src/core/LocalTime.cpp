/*
 * Converts between calendar dates, day numbers and text without reading a clock or keeping state.
 * Parsing walks one position through the text: ReadNumber and Expect move it forward only on
 * success, and the fields they fill are range-checked together by Valid at the end. The formatters
 * do no such check and print the fields they are given.
 */
#include "core/LocalTime.h"

#include <cctype>
#include <charconv>
#include <cstdio>

namespace spades {

namespace {

bool IsLeap(int32_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The month must be 1 to 12, as it indexes the table; Valid tests the month before it calls this.
int32_t DaysInMonth(int32_t y, int32_t m) {
    static constexpr int32_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Reads digits at `pos` (1 to maxDigits of them) and moves past them.
bool ReadNumber(std::string_view s, size_t& pos, size_t maxDigits, int32_t& out) {
    // The digit cap keeps the value far inside int32_t and also ends a field: with a cap of 2,
    // "123" reads as 12 and leaves the 3 for the next check.
    size_t end = pos;
    while (end < s.size() && end - pos < maxDigits && std::isdigit(static_cast<unsigned char>(s[end]))) ++end;
    if (end == pos) return false;
    const auto [p, ec] = std::from_chars(s.data() + pos, s.data() + end, out);
    if (ec != std::errc() || p != s.data() + end) return false;
    pos = end;
    return true;
}

bool Expect(std::string_view s, size_t& pos, char c) {
    if (pos >= s.size() || s[pos] != c) return false;
    ++pos;
    return true;
}

bool Valid(const LocalDateTime& t) {
    return t.year >= 1 && t.year <= 9999 && t.month >= 1 && t.month <= 12 && t.day >= 1 &&
           t.day <= DaysInMonth(t.year, t.month) && t.hour >= 0 && t.hour <= 23 && t.minute >= 0 && t.minute <= 59 &&
           t.second >= 0 && t.second <= 59;
}

}  // namespace

int64_t DaysFromCivil(int32_t year, int32_t month, int32_t day) {
    // Howard Hinnant's days_from_civil.
    const int64_t y = int64_t(year) - (month <= 2 ? 1 : 0);
    // Years start in March here, so a leap day falls at the end of one. Subtracting 399 first
    // makes the division round down for negative years.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t mp = (month + 9) % 12;
    // The fraction gives the days before month mp, counted from March: for April mp is 1 and (153
    // + 2) / 5 = 31.
    const int64_t doy = (153 * mp + 2) / 5 + day - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 146097 is the number of days in 400 years, and 719468 moves day 0 to 1970-01-01. That date
    // has era 4 and doe 135080: 584388 + 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

std::string FormatLocalDateTime(const LocalDateTime& t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
    return buf;
}

std::string FormatLocalDate(const LocalDateTime& t) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", t.year, t.month, t.day);
    return buf;
}

std::string FormatLocalTimeStamp(const LocalDateTime& t) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second, t.millisecond);
    return buf;
}

std::optional<LocalDateTime> ParseLocalDateTime(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    LocalDateTime t;
    size_t pos = 0;
    int32_t first = 0;
    // The first number is read before its meaning is known: the separator after it makes it a year
    // ("2024-03-09") or a month ("3/9/2024").
    if (!ReadNumber(text, pos, 4, first)) return std::nullopt;
    if (pos < text.size() && text[pos] == '-') {
        t.year = first;
        if (!Expect(text, pos, '-') || !ReadNumber(text, pos, 2, t.month) || !Expect(text, pos, '-') ||
            !ReadNumber(text, pos, 2, t.day))
            return std::nullopt;
    } else if (pos < text.size() && text[pos] == '/') {
        t.month = first;
        if (!Expect(text, pos, '/') || !ReadNumber(text, pos, 2, t.day) || !Expect(text, pos, '/') ||
            !ReadNumber(text, pos, 4, t.year))
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    if (pos < text.size()) {
        if (text[pos] != ' ' && text[pos] != 'T') return std::nullopt;
        ++pos;
        if (!ReadNumber(text, pos, 2, t.hour) || !Expect(text, pos, ':') || !ReadNumber(text, pos, 2, t.minute))
            return std::nullopt;
        if (pos < text.size() && text[pos] == ':') {
            ++pos;
            if (!ReadNumber(text, pos, 2, t.second)) return std::nullopt;
        }
        // A 12-hour clock's marker, as some locales write it.
        if (pos < text.size()) {
            std::string_view rest = text.substr(pos);
            while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
            // Hour 12 wraps to 0 before the PM half is added: 12 AM is 0, 12 PM is 12 and 1 PM is
            // 13. Any other tail, or an hour outside 1 to 12, refuses the whole text.
            if ((rest == "PM" || rest == "pm") && t.hour >= 1 && t.hour <= 12)
                t.hour = t.hour % 12 + 12;
            else if ((rest == "AM" || rest == "am") && t.hour >= 1 && t.hour <= 12)
                t.hour = t.hour % 12;
            else
                return std::nullopt;
        }
    }
    if (!Valid(t)) return std::nullopt;
    return t;
}

LocalDateTime ParseLocalDateTimeOrEarliest(std::string_view text) {
    if (std::optional<LocalDateTime> t = ParseLocalDateTime(text)) return *t;
    return LocalDateTime{};
}

}  // namespace spades
