#pragma once
// Scripted pointer for tests: each action queues raw events and steps the engine so they
// are delivered. Node targets are pressed at their rectangle's centre.
#include "app/engine/Engine.h"

namespace spades {

class PointerScript {
public:
    explicit PointerScript(Engine& engine, Micros frame = kFrameMicros) : engine_(engine), frame_(frame) {}

    void Press(Vec2 point);
    void Press(const Node& node) { Press(node.WorldCentre()); }
    void Move(Vec2 point);
    void Release();  // where the pointer is
    void Release(Vec2 point);
    void Tap(Vec2 point);
    void Tap(const Node& node) { Tap(node.WorldCentre()); }
    // Press, hold for the given real time (stepping frames), release.
    void ClickWithHold(Vec2 point, double seconds);
    void ClickWithHold(const Node& node, double seconds) { ClickWithHold(node.WorldCentre(), seconds); }
    // Press at from, move in steps to to, release there.
    void Drag(Vec2 from, Vec2 to, int steps = 5);
    void Drag(const Node& node, Vec2 by, int steps = 5);
    void Back();

private:
    Engine& engine_;
    Micros frame_;
    Vec2 last_;
};

}  // namespace spades
