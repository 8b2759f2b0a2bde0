/*
 * Keeps one animation speed for the whole program and turns it into the factor Paced durations are
 * multiplied by. Paced asks for the factor on each conversion, so a Set affects durations read
 * after it, while one already turned into a double keeps its old pace. FromSettings returns a
 * speed without storing it; the caller passes it to Set.
 */
#include "table/screens/TablePace.h"

#include <string>

#include "app/platform/Settings.h"
#include "core/Log.h"

namespace spades {

namespace {
AnimationSpeed current = AnimationSpeed::Normal;
}

// The match is exact and case-sensitive, so "Fast" gives nothing.
std::optional<AnimationSpeed> AnimationSpeedFromName(std::string_view name) {
    if (name == "normal") return AnimationSpeed::Normal;
    if (name == "fast") return AnimationSpeed::Fast;
    if (name == "fastest") return AnimationSpeed::Fastest;
    return std::nullopt;
}

std::string_view AnimationSpeedName(AnimationSpeed speed) {
    switch (speed) {
        case AnimationSpeed::Normal: return "normal";
        case AnimationSpeed::Fast: return "fast";
        case AnimationSpeed::Fastest: return "fastest";
    }
    return "normal";
}

namespace TablePace {
AnimationSpeed FromSettings(const Settings* settings) {
    if (!settings) return AnimationSpeed::Normal;
    const std::string name = settings->GetString(SettingKey::kAnimationSpeed, "normal");
    if (std::optional<AnimationSpeed> speed = AnimationSpeedFromName(name)) return *speed;
    Log::Warning("animationSpeed \"" + name + "\" is not normal, fast or fastest; the table plays at normal speed");
    return AnimationSpeed::Normal;
}

// A Paced of 0.35 s reads as 0.35, 0.175 or 0.0875 s.
double Factor() {
    switch (current) {
        case AnimationSpeed::Normal: return 1.0;
        case AnimationSpeed::Fast: return 0.5;
        case AnimationSpeed::Fastest: return 0.25;
    }
    return 1.0;
}
void Set(AnimationSpeed speed) { current = speed; }
AnimationSpeed Current() { return current; }
}  // namespace TablePace

}  // namespace spades
