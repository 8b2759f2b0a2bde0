#pragma once
// The autopilot's steps for the lobby's everyday screens: a person closes the settings,
// the rules page, help and the rating screen when they cover the lobby; on the private
// table it presses the variant `spades --private` asked for, and closes it otherwise.
#include <functional>
#include <optional>

#include "app/engine/Node.h"
#include "core/Cards.h"

namespace spades {

class GS;

class EverydaySteps {
public:
    using Tap = std::function<void(const Node&)>;
    EverydaySteps(GS& gs, Tap tap) : gs_(gs), tap_(std::move(tap)) {}

    // The private table's variant to press once its screen is in.
    void Want(Varient v) { wanted_ = v; }
    // One look at the everyday screens; true when it acted.
    bool Step();

private:
    bool TapIfReady(Node* n);

    GS& gs_;
    Tap tap_;
    std::optional<Varient> wanted_;
};

}  // namespace spades
