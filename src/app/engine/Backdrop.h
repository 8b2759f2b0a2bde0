#pragma once
// A still layer under a screen: felt, shades, glows, frames. The renderer composes its
// subtree once into one opaque canvas-sized picture and draws that picture each frame,
// composing it again only when the subtree's look changes. It covers the whole canvas:
// whatever is drawn before it is hidden. Keep things that move every frame out of it.
#include <string>

#include "app/engine/Node.h"

namespace spades {

class Backdrop : public Node {
public:
    explicit Backdrop(std::string nodeName = {}) : Node(std::move(nodeName)) { fillParent = true; }
};

}  // namespace spades
