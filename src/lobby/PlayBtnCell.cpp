#include "lobby/PlayBtnCell.h"

#include <algorithm>
#include <cmath>

namespace spades {

PlayBtnCell::PlayBtnCell(Node& cell, Node& btn, Node& rect) : _rect(&rect), _cell(&cell), button(&btn) {}

float PlayBtnCell::WidthFor(float d) {
    // The distance counts as a share of the reach, so the width stays between 80 and 250.
    const float share = std::min(std::fabs(d), kReach) / kReach;
    return std::nearbyint(kCentreWidth - kShrink * share);  // halves to even
}

void PlayBtnCell::Update() {
    Node* rect = _rect.Get();
    Node* cell = _cell.Get();
    Node* btn = button.Get();
    if (!rect || !cell || !btn) return;
    // Compared on the canvas: the button scrolls inside the row, the reference stays put.
    const float d = btn->WorldPosition().x - rect->WorldPosition().x;
    // The width moves the button and the button's place picks the width: at rest the
    // rounding can flip between two layouts a unit apart every frame (a shimmer, and a
    // lobby that never settles). A one-unit change is not taken.
    const float want = WidthFor(d);
    if (std::fabs(want - preferredWidth) <= 1.0f) return;
    preferredWidth = want;
    cell->size.x = preferredWidth;
}

}  // namespace spades
