#pragma once
// Time is stored as integer microseconds everywhere; seconds (double) only at the API edge.
#include <cstdint>

#include "core/LocalTime.h"

namespace spades {

using Micros = int64_t;

inline constexpr Micros kMicrosPerSecond = 1'000'000;
// One frame at 60 Hz, the step tests and the virtual-time loop use.
inline constexpr Micros kFrameMicros = 16'667;

// Rounds to the nearest microsecond; NaN gives 0.
Micros SecondsToMicros(double seconds);
constexpr double MicrosToSeconds(Micros us) { return static_cast<double>(us) / 1e6; }

class Clock {
public:
    virtual ~Clock() = default;
    virtual Micros Now() const = 0;
};

// A clock that only moves when told: the engine's game and real clocks, and tests.
class ManualClock final : public Clock {
public:
    explicit ManualClock(Micros start = 0) : now_(start) {}
    Micros Now() const override { return now_; }
    void Set(Micros now) { now_ = now; }
    void Advance(Micros delta) { now_ += delta; }

private:
    Micros now_;
};

// Monotonic wall time since construction; the frame loop measures frame lengths with it.
class SteadyClock final : public Clock {
public:
    SteadyClock();
    Micros Now() const override;

private:
    int64_t startNanos_;
};

// The machine's local date and time now, to the millisecond: the LocalClock outside tests.
LocalDateTime LocalNow();

}  // namespace spades
