#pragma once
// One tap as a finger makes it: press in one frame, release in the next, at the same
// point. The autopilot's responders of the scorecard, result and alert use it.
#include "app/engine/Node.h"
#include "app/engine/Pointer.h"

namespace spades {

class AutoTap {
public:
    // Finishes a tap under way; returns true when it did (the responder acted).
    bool Finish(PointerInput& input) {
        if (!pressed_) return false;
        input.Release(at_);
        pressed_ = false;
        return true;
    }
    bool Begin(PointerInput& input, const Node& target) {
        at_ = target.WorldCentre();
        input.Press(at_);
        pressed_ = true;
        return true;
    }

private:
    bool pressed_ = false;
    Vec2 at_;
};

}  // namespace spades
