#pragma once
// What a subtree looks like, as one number: equal numbers on two frames mean the renderer
// would draw the same picture (the same sprites, texts, colours and places). The frame
// loop rests on it, and backdrops are composed again only when theirs changes.
#include <cstdint>

namespace spades {

class Node;

// Shown nodes only: an inactive, zero-scale or destroyed node counts as absent. A particle
// burst with live particles never repeats (it moves every frame).
uint64_t LookSignature(const Node& root);
// The same without what decorations show (Decoration.h): they step on their own schedule,
// so a frame loop need not look again for them.
uint64_t StillLookSignature(const Node& root);
// One node's own part of the look (not its children's, nor how many it has: a popup added
// under the lobby leaves the lobby's own parts as they were), mixed into seed.
uint64_t NodeLook(const Node& node, uint64_t seed);
// The look of what is drawn before `stop` in drawing order (its ancestors' own parts and
// everything earlier), with stop's own part but not its children.
uint64_t LookSignatureBefore(const Node& root, const Node& stop);

}  // namespace spades
