/*
 * Runs looping decorations as repeating calls that start on a shared game-time grid, and turns a
 * call count into an eased pulse.
 */
#include "app/engine/Decoration.h"

#include <algorithm>
#include <cmath>

#include "app/engine/Engine.h"

namespace spades {

TaskHandle StepDecoration(Node& node, std::function<void(int64_t)> step, int every) {
    node.decoration = true;
    const double interval = kDecorationStep * std::max(1, every);
    return node.InvokeRepeating({}, ToNextDecorationStep(), interval,
                                [step = std::move(step), count = int64_t(0)]() mutable { step(++count); });
}

double ToNextDecorationStep() {
    const Engine* engine = Engine::Current();
    if (!engine) return kDecorationStep;
    const Micros step = SecondsToMicros(kDecorationStep);
    const Micros now = engine->GameClock().Now();
    // Exactly on a grid point the remainder is 0, so this gives a whole step, not zero.
    return MicrosToSeconds(step - now % step);
}

float PulseAt(int64_t step, double period, int every) {
    // A period of 2 with every 1 gives 24 calls, so call 12 returns 1 and call 24 returns 0 again.
    const int64_t n = std::max<int64_t>(2, std::llround(period / (kDecorationStep * std::max(1, every))));
    const int64_t phase = ((step % n) + n) % n;
    constexpr double kTwoPi = 6.283185307179586;
    return float(0.5 - 0.5 * std::cos(kTwoPi * double(phase) / double(n)));
}

}  // namespace spades
