#include "app/engine/Decoration.h"

#include <algorithm>
#include <cmath>

namespace spades {

TaskHandle StepDecoration(Node& node, std::function<void(int64_t)> step) {
    node.decoration = true;
    return node.InvokeRepeating({}, kDecorationStep, kDecorationStep,
                                [step = std::move(step), count = int64_t(0)]() mutable { step(++count); });
}

float PulseAt(int64_t step, double period) {
    const int64_t n = std::max<int64_t>(2, std::llround(period / kDecorationStep));
    const int64_t phase = ((step % n) + n) % n;
    constexpr double kTwoPi = 6.283185307179586;
    return float(0.5 - 0.5 * std::cos(kTwoPi * double(phase) / double(n)));
}

}  // namespace spades
