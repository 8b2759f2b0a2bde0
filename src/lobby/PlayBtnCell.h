#pragma once
// One slot of the lobby's row of play buttons. Every frame the slot's preferred width
// follows how far its button stands from the reference element (the middle of the
// row's view): 250 at the middle, narrowing to 80 at 200 units and beyond. The row lays
// the slots out by these widths, so the button nearest the middle gets the most room.
#include "app/engine/Node.h"

namespace spades {

class PlayBtnCell {
public:
    static constexpr float kCentreWidth = 250, kShrink = 170, kReach = 200;

    // Layout settings kept with the slot; the width rule does not read them.
    float m_CenterScale = 1.0f;
    float m_BorderScale = 0.82f;

    PlayBtnCell(Node& cell, Node& button, Node& rect);

    // Recomputes _cell's preferred width from the button's and _rect's places.
    void Update();
    // The width rule on its own: d is the horizontal distance from the reference element.
    static float WidthFor(float d);

    float preferredWidth = kCentreWidth;
    NodeRef<Node> _rect;
    NodeRef<Node> _cell;
    NodeRef<Node> button;
};

}  // namespace spades
