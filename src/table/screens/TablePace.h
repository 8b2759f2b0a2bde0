#pragma once
// The table's animation speed: one factor every named wait and tween of the table is
// taken at. Normal keeps the table's own timings; Fast halves them, Fastest quarters them.
// The table scene sets it from the animationSpeed setting as it opens.
#include <optional>
#include <string_view>

namespace spades {

enum class AnimationSpeed { Normal, Fast, Fastest };

// "normal", "fast", "fastest"; nothing for anything else.
std::optional<AnimationSpeed> AnimationSpeedFromName(std::string_view name);
std::string_view AnimationSpeedName(AnimationSpeed speed);

class Settings;

namespace TablePace {
// The animationSpeed setting; an unknown name is Normal, with a log line.
AnimationSpeed FromSettings(const Settings* settings);
double Factor();
void Set(AnimationSpeed speed);
AnimationSpeed Current();
}  // namespace TablePace

// A named duration of the table: reads as its seconds at the current pace.
struct Paced {
    double seconds;
    operator double() const { return seconds * TablePace::Factor(); }
};

}  // namespace spades
