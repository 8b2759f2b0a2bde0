/*
 * Converts seconds to integer microseconds and reads two separate system clocks: the steady one
 * for elapsed time and the calendar one for local date and time. Changing the machine's date
 * therefore does not move SteadyClock, which counts from its own construction.
 */
#include "app/engine/Time.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace spades {

Micros SecondsToMicros(double seconds) {
    if (std::isnan(seconds)) return 0;
    const double us = std::round(seconds * 1e6);
    // Far beyond any wait the game asks for; keeps infinities from overflowing.
    constexpr double kLimit = 9.0e18;
    // Compared before the cast, since converting a double outside int64_t's range is undefined;
    // 9.0e18 lies below the maximum of about 9.22e18.
    if (us >= kLimit) return static_cast<Micros>(kLimit);
    if (us <= -kLimit) return -static_cast<Micros>(kLimit);
    return static_cast<Micros>(us);
}

namespace {
int64_t SteadyNanos() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

SteadyClock::SteadyClock() : startNanos_(SteadyNanos()) {}

Micros SteadyClock::Now() const { return (SteadyNanos() - startNanos_) / 1000; }

LocalDateTime LocalNow() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t secs = std::chrono::system_clock::to_time_t(now);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&secs, &local);
    // tm counts years from 1900 and months from 0: 124 and 2 become 2024 and 3.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
            local.tm_min,         local.tm_sec,     int32_t(ms)};
}

}  // namespace spades
