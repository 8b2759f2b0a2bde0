#pragma once
// How long a real-time frame loop waits after a frame, decided from the clock alone.
// The loop sleeps to the next frame deadline whatever the renderer claims: SDL reports
// vsync for renderers whose present returns at once (software into an X window), and a
// present that really waits is already inside the frame's time, leaving no sleep.
#include <optional>

#include "app/engine/Time.h"

namespace spades {

// The longest rest without looking again (a missed wake-up costs at most this).
inline constexpr Micros kLongestRest = 1'000'000;

struct PaceInput {
    Micros frameStart = 0;  // wall time the frame began
    Micros now = 0;         // wall time after drawing and presenting it
    Micros interval = kFrameMicros;
    bool vsyncClaimed = false;       // what the renderer says; not trusted
    bool busy = true;                // something moves: the next frame is due at the deadline
    std::optional<Micros> nextWork;  // wall time of the next scheduled work when not busy
};

struct PaceDecision {
    // Rest: wait for an event for up to `wait`, then run a frame. Otherwise sleep `wait`
    // (never an event wait: input is read at the next frame).
    bool rest = false;
    Micros wait = 0;
};

PaceDecision PaceFrame(const PaceInput& in);

}  // namespace spades
