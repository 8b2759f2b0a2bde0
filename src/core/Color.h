#pragma once
// A colour as the screens use it: four channels in 0..1, opaque white by default.

namespace spades {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
};

}  // namespace spades
