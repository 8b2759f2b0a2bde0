#pragma once
// Looping decorations (a glow breathing, a text pulsing, sparkles) step at a low rate and
// are marked for the renderer, which then redraws only their rectangle over the rest of
// the frame: a screen waiting for the user costs next to nothing while they move.
#include <cstdint>
#include <functional>

#include "app/engine/Node.h"

namespace spades {

// Seconds between a decoration's steps (game time).
inline constexpr double kDecorationStep = 1.0 / 12;

// Marks node as a decoration and calls step every `every` steps of kDecorationStep with
// the number of calls so far (1, 2, ...), for as long as the node lives. A large, slow
// decoration steps less often than a small, quick one.
TaskHandle StepDecoration(Node& node, std::function<void(int64_t step)> step, int every = 1);

// Seconds from now to the next step of the decorations' common grid (game time): every
// decoration steps on it, so a screen with several wakes once per step, not once for each.
double ToNextDecorationStep();

// 0 up to 1 and back over period seconds (eased in and out) at call k of a decoration
// stepping every `every` steps. The values repeat exactly every period, so the renderer's
// copies of each step are drawn again.
float PulseAt(int64_t step, double period, int every = 1);

}  // namespace spades
