#pragma once
// A point or offset in layout units.

namespace spades {

struct Vec2 {
    float x = 0, y = 0;
};

}  // namespace spades
