#pragma once
// Driving a scene over the engine's virtual clock: a fixture's own frame step, repeated
// until something holds or a number of seconds of real-clock time have passed.
#include <functional>

#include "app/engine/Engine.h"

namespace spades::test {

inline double RealSeconds(const Engine& engine) { return MicrosToSeconds(engine.RealClock().Now()); }

// True as soon as done() holds; false when maxSeconds passed without it.
inline bool RunFramesUntil(const Engine& engine, const std::function<void()>& step, const std::function<bool()>& done,
                           double maxSeconds) {
    const double end = RealSeconds(engine) + maxSeconds;
    while (RealSeconds(engine) < end) {
        if (done()) return true;
        step();
    }
    return done();
}

inline void RunFramesFor(const Engine& engine, const std::function<void()>& step, double seconds) {
    const double end = RealSeconds(engine) + seconds;
    while (RealSeconds(engine) < end) step();
}

}  // namespace spades::test
