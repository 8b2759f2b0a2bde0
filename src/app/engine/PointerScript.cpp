/*
 * Turns test gestures into queued pointer events with one engine step after each, so a press, a
 * move and a release arrive in separate frames; taps, holds and drags are built from those three.
 */
#include "app/engine/PointerScript.h"

#include <algorithm>

namespace spades {

void PointerScript::Press(Vec2 point) {
    engine_.Input().Press(point);
    last_ = point;
    engine_.Step(frame_);
}

void PointerScript::Move(Vec2 point) {
    engine_.Input().Move(point);
    last_ = point;
    engine_.Step(frame_);
}

void PointerScript::Release() { Release(last_); }

void PointerScript::Release(Vec2 point) {
    engine_.Input().Release(point);
    last_ = point;
    engine_.Step(frame_);
}

void PointerScript::Tap(Vec2 point) {
    Press(point);
    Release(point);
}

void PointerScript::ClickWithHold(Vec2 point, double seconds) {
    // The press is delivered at the real time before its step advances the clock.
    const Micros pressedAt = engine_.RealClock().Now();
    // With 16 ms frames, a 50 ms hold steps 16, 16, 16 and 2 ms; a hold shorter than one frame
    // still lasts the frame stepped by Press.
    const Micros releaseAt = pressedAt + std::max<Micros>(0, SecondsToMicros(seconds));
    Press(point);
    while (engine_.RealClock().Now() < releaseAt) engine_.Step(std::min(frame_, releaseAt - engine_.RealClock().Now()));
    Release(point);
}

void PointerScript::Drag(Vec2 from, Vec2 to, int steps) {
    steps = std::max(1, steps);
    Press(from);
    // Five steps over 100 units move to 20, 40, 60, 80 and 100.
    for (int i = 1; i <= steps; ++i) Move(Lerp(from, to, static_cast<float>(i) / static_cast<float>(steps)));
    Release(to);
}

void PointerScript::Drag(const Node& node, Vec2 by, int steps) {
    const Vec2 from = node.WorldCentre();
    Drag(from, from + by, steps);
}

void PointerScript::Back() {
    engine_.Input().Back();
    engine_.Step(frame_);
}

}  // namespace spades
