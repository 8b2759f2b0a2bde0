#include "app/engine/Decoration.h"

#include <algorithm>
#include <cmath>

#include "app/engine/Engine.h"

namespace spades {

TaskHandle StepDecoration(Node& node, std::function<void(int64_t)> step) {
    node.decoration = true;
    return node.InvokeRepeating({}, ToNextDecorationStep(), kDecorationStep,
                                [step = std::move(step), count = int64_t(0)]() mutable { step(++count); });
}

double ToNextDecorationStep() {
    const Engine* engine = Engine::Current();
    if (!engine) return kDecorationStep;
    const Micros step = SecondsToMicros(kDecorationStep);
    const Micros now = engine->GameClock().Now();
    return MicrosToSeconds(step - now % step);
}

float PulseAt(int64_t step, double period) {
    const int64_t n = std::max<int64_t>(2, std::llround(period / kDecorationStep));
    const int64_t phase = ((step % n) + n) % n;
    constexpr double kTwoPi = 6.283185307179586;
    return float(0.5 - 0.5 * std::cos(kTwoPi * double(phase) / double(n)));
}

}  // namespace spades
