#pragma once
// Easing curves: pure functions of t in [0, 1] with exact end points (0 -> 0, 1 -> 1).
// Punch returns to 0 at t = 1 (a displacement that comes back); Spring overshoots and settles at 1.
// A tween applies value = from + (to - from) * EaseValue(ease, t).
#include <string_view>

namespace spades {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
    InElastic,
    OutElastic,
    InOutElastic,
    Spring,
    Punch,
};

inline constexpr int kEaseCount = static_cast<int>(Ease::Punch) + 1;

// t outside [0, 1] is clamped.
float EaseValue(Ease ease, float t);
std::string_view EaseName(Ease ease);

}  // namespace spades
