#pragma once
// Canvas <-> window mapping: the 1280x720 canvas scaled to fit the window and centred,
// bars on the long sides (the same mapping SDL's logical size applies). Canvas points
// are layout units with y up and the origin at the canvas centre; window and logical
// points have y down and the origin at the top left.
#include <algorithm>

#include "core/Vec2.h"

namespace spades {

inline constexpr float kCanvasWidth = 1280, kCanvasHeight = 720;

struct Letterbox {
    float scale = 1;                 // window pixels per canvas unit
    float offsetX = 0, offsetY = 0;  // window position of the canvas's top-left corner
};

inline Letterbox ComputeLetterbox(int windowWidth, int windowHeight) {
    Letterbox box;
    if (windowWidth <= 0 || windowHeight <= 0) return box;
    box.scale = std::min(float(windowWidth) / kCanvasWidth, float(windowHeight) / kCanvasHeight);
    box.offsetX = (float(windowWidth) - kCanvasWidth * box.scale) / 2;
    box.offsetY = (float(windowHeight) - kCanvasHeight * box.scale) / 2;
    return box;
}

// Logical (canvas pixel, y down) to canvas (y up, centred).
inline Vec2 LogicalToCanvas(float lx, float ly) { return {lx - kCanvasWidth / 2, kCanvasHeight / 2 - ly}; }
inline Vec2 CanvasToLogical(Vec2 c) { return {c.x + kCanvasWidth / 2, kCanvasHeight / 2 - c.y}; }

inline Vec2 WindowToCanvas(const Letterbox& box, float wx, float wy) {
    return LogicalToCanvas((wx - box.offsetX) / box.scale, (wy - box.offsetY) / box.scale);
}

inline Vec2 CanvasToWindow(const Letterbox& box, Vec2 c) {
    const Vec2 l = CanvasToLogical(c);
    return {l.x * box.scale + box.offsetX, l.y * box.scale + box.offsetY};
}

}  // namespace spades
