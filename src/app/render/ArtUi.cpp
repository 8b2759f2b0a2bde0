// Buttons, panels, bars and the icon set.
#include <cmath>
#include <functional>
#include <vector>

#include "app/render/ArtDraw.h"

namespace spades::render {

namespace {
// Draws UI art into a canvas from signed distance functions, which are negative inside a shape, so
// adding to a distance shrinks the shape and subtracting grows it. Buttons share one layered
// painter that takes a body shape and three colours, while panels and bars stack their own layers,
// with shadows and base fills first and rims and highlights last. Icons each build a single
// distance function, which one helper paints in white over a shadow. No state is kept between
// calls. Layer order matters throughout, because later fills cover earlier ones, and inset fills
// rely on the layer beneath showing as a border.
constexpr float kPi = 3.14159265358979f;

// The face runs from top to bottom as a vertical gradient; edge gives the rim and, darkened, the
// lip below the face.
struct ButtonColors {
    uint32_t top, bottom, edge;
};

// An unknown style falls through to grey instead of failing, so a misspelt name still yields a
// button.
ButtonColors ButtonStyle(std::string_view style) {
    if (style == "green") return {0x7EE27A, 0x2F9E3F, 0x1A6526};
    if (style == "blue") return {0x74BDFF, 0x2563D8, 0x163E8C};
    if (style == "red") return {0xFF8C7C, 0xD83434, 0x8C1A1A};
    if (style == "gold") return {0xFFE27C, 0xF0A11E, 0xA0600C};
    return {0xDCE2EA, 0x8D98A8, 0x566172};  // grey
}

// Paints back to front: shadow, lip, rim, face, gloss, inner line. The top and bottom arguments
// must be the body's own vertical extent, because the gradient and the gloss cut-off are worked
// out from them and not from the shape. The inner lambdas hold body and the colours by reference,
// so they are valid only during each canvas call.
template <class Sdf>
void BevelBody(Canvas& c, Box all, Sdf&& body, float top, float bottom, ButtonColors bc) {
    const Rgba t = Hex(bc.top), b = Hex(bc.bottom), e = Hex(bc.edge);
    // Drop shadow and the darker lip below the face.
    c.Soft(
        all, [&](float x, float y) { return body(x, y - 6); }, Rgba{0, 0, 0, 0.35f}, 3.5f);
    // Testing y - 4 moves the shape down 4 pixels, so once the unshifted body is painted over it,
    // only a strip along the lower edge stays visible.
    c.FillSolid(
        all, [&](float x, float y) { return body(x, y - 4); }, Darken(e, 0.15f));
    c.FillSolid(all, body, e);
    // The face is inset by 1.5, which leaves the edge colour painted just before as a 1.5 pixel
    // rim.
    c.Fill(
        all, [&](float x, float y) { return body(x, y) + 1.5f; },
        [&](float, float y) { return Mix(t, b, SmoothStep(top, bottom, y)); });
    // Gloss on the upper half and a bright inner line along the top.
    const float mid = top + (bottom - top) * 0.48f;
    // Taking the max with y - mid intersects the inset body with everything above mid. For top 4
    // and bottom 84, mid is 42.4; the white starts at alpha 0.26 at y = 4 and reaches zero at
    // 42.4, so the cut leaves no visible step.
    c.Fill(
        all, [&](float x, float y) { return std::max(body(x, y) + 4, y - mid); },
        [&](float, float y) {
            return Rgba{1, 1, 1, 0.26f * (1 - Clamp01((y - top) / (mid - top)))};
        });
    // Covers depths 1.9 to 3.3 inside the outline, which places the line within the face and clear
    // of the 1.5 pixel rim.
    c.FillSolid(
        all, [&](float x, float y) { return std::max(std::fabs(body(x, y) + 2.6f) - 0.7f, y - mid); },
        Rgba{1, 1, 1, 0.45f});
}

// White icon shape with a soft drop shadow.
void IconShape(Canvas& c, const std::function<float(float, float)>& sdf) {
    // The whole canvas is painted, and sdf receives canvas coordinates unchanged, so an icon's
    // literal coordinates decide its size and place.
    const Box all = c.Clip(0, 0, c.Width(), c.Height());
    c.Soft(
        all, [&](float x, float y) { return sdf(x, y - 2); }, Rgba{0, 0, 0, 0.35f}, 2.2f);
    c.FillSolid(all, sdf, Rgba{1, 1, 1, 1});
}

// Turns a distance into a band reaching half to either side of its zero line. An offset moves the
// band inward: Ring(body + 1, 0.8) covers depths 0.2 to 1.8 inside the body.
float Ring(float d, float half) { return std::fabs(d) - half; }
float Union(float a, float b) { return std::min(a, b); }
// Removes b from a, since negating b swaps its inside and outside. The arguments are not
// interchangeable.
float Cut(float a, float b) { return std::max(a, -b); }

// Shared by "sound" and "mute", so the speaker stays put when one icon replaces the other. The
// points are x, y pairs, and the final 1.5 both grows the polygon and rounds its corners.
float Speaker(float x, float y) {
    const std::vector<float> body = {12, 26, 20, 26, 31, 16, 31, 48, 20, 38, 12, 38};
    return SdPolygon(x, y, body) - 1.5f;
}

// Distance to a bare arc with no thickness, so callers subtract half the stroke width. Angles
// follow atan2 and lie between -pi and pi, so a0 must not exceed a1 and an arc cannot run across
// the seam at pi. As y grows downward, -pi to 0 is the upper half.
float ArcSdf(float px, float py, float cx, float cy, float r, float a0, float a1) {
    float a = std::atan2(py - cy, px - cx);
    if (a >= a0 && a <= a1) return std::fabs(Len(px - cx, py - cy) - r);
    // Outside the angular span the nearest point is one of the two arc ends, which gives a
    // thickened stroke round caps.
    const float e0 = Len(px - (cx + r * std::cos(a0)), py - (cy + r * std::sin(a0)));
    const float e1 = Len(px - (cx + r * std::cos(a1)), py - (cy + r * std::sin(a1)));
    return std::min(e0, e1);
}
}  // namespace

void DrawButton(Canvas& c, std::string_view style) {
    const Box all = c.Clip(0, 0, c.Width(), c.Height());
    const float w = float(c.Width()), h = float(c.Height());
    // The body spans y = 4 to h - 12, the same values passed to BevelBody below. The extra room at
    // the bottom holds the lip, shifted by 4, and the shadow, shifted by 6; change these numbers
    // together.
    auto body = [=](float x, float y) { return SdRoundRect(x, y, w / 2, h / 2 - 4, w / 2 - 4, h / 2 - 8, 24); };
    BevelBody(c, all, body, 4, h - 12, ButtonStyle(style));
}

void DrawRoundButton(Canvas& c) {
    const Box all = c.Clip(0, 0, c.Width(), c.Height());
    // Fixed geometry that ignores the canvas size: centre y 38 and radius 36 give the 2 to 74
    // range passed on, and the circle spans x = 6 to 78.
    auto body = [](float x, float y) { return SdCircle(x, y, 42, 38, 36); };
    BevelBody(c, all, body, 2, 74, ButtonStyle("blue"));
}

// An unrecognised style matches no branch and leaves the canvas as it was, with no error reported.
void DrawPanel(Canvas& c, std::string_view style) {
    const Box all = c.Clip(0, 0, c.Width(), c.Height());
    const float w = float(c.Width()), h = float(c.Height());
    if (style == "dark" || style == "deep") {
        // "dark" and "deep" differ only in the opacity of the fill; the shadow, outline and
        // highlight are the same.
        const float alpha = style == "deep" ? 1.0f : 0.94f;
        auto body = [=](float x, float y) { return SdRoundRect(x, y, w / 2, h / 2, w / 2 - 8, h / 2 - 8, 22); };
        c.Soft(
            all, [&](float x, float y) { return body(x, y - 3); }, Rgba{0, 0, 0, 0.45f}, 6);
        c.Fill(all, body,
               [=](float, float y) { return Mix(Hex(0x222C44, alpha), Hex(0x141A2B, alpha), Clamp01(y / h)); });
        c.FillSolid(
            all, [&](float x, float y) { return Ring(body(x, y) + 1, 0.8f); }, Hex(0x5A6B90, 0.9f));
        // The y - 30 term keeps this inner highlight to the rows above y = 30, so it reads as
        // light from above and not as a second outline.
        c.FillSolid(
            all, [&](float x, float y) { return std::max(Ring(body(x, y) + 3, 0.6f), y - 30); }, Rgba{1, 1, 1, 0.10f});
    } else if (style == "frame") {
        // Lies on panel/dark's edge, so a tinted frame marks a whole panel and nothing past it.
        auto body = [=](float x, float y) { return SdRoundRect(x, y, w / 2, h / 2, w / 2 - 8, h / 2 - 8, 22); };
        c.Soft(
            all, [&](float x, float y) { return Ring(body(x, y) + 2, 1.5f); }, Rgba{1, 1, 1, 0.35f}, 3);
        c.FillSolid(
            all, [&](float x, float y) { return Ring(body(x, y) + 2, 1.6f); }, Rgba{1, 1, 1, 1});
    } else if (style == "light") {
        auto body = [=](float x, float y) { return SdRoundRect(x, y, w / 2, h / 2, w / 2 - 8, h / 2 - 8, 22); };
        c.Soft(
            all, [&](float x, float y) { return body(x, y - 4); }, Rgba{0, 0, 0, 0.45f}, 6);
        // Gold fills the whole body first; the cream fill, inset by 3.5, then leaves it showing as
        // a border 3.5 pixels wide.
        c.Fill(all, body, [=](float, float y) { return Mix(pal::kGoldLight, pal::kGoldDark, Clamp01(y / h)); });
        c.Fill(
            all, [&](float x, float y) { return body(x, y) + 3.5f; },
            [=](float, float y) { return Mix(Hex(0xFFFCF4), Hex(0xF1E6CF), Clamp01((y - 10) / (h - 20))); });
        c.FillSolid(
            all, [&](float x, float y) { return Ring(body(x, y) + 8, 0.7f); }, Hex(0xD9B46A, 0.8f));
    } else if (style == "seat" || style == "seat2") {
        // Only the border colour separates the two seat styles.
        const Rgba border = style == "seat" ? Hex(0xE0B04E) : Hex(0x82B8EE);
        auto body = [=](float x, float y) { return SdRoundRect(x, y, w / 2, h / 2, w / 2 - 6, h / 2 - 6, 18); };
        c.Soft(
            all, [&](float x, float y) { return body(x, y - 3); }, Rgba{0, 0, 0, 0.5f}, 5);
        c.Fill(all, body,
               [=](float, float y) { return Mix(Hex(0x1C2740, 0.90f), Hex(0x0C1220, 0.90f), Clamp01(y / h)); });
        c.FillSolid(
            all, [&](float x, float y) { return Ring(body(x, y) + 1.2f, 1.1f); }, border);
        c.FillSolid(
            all, [&](float x, float y) { return std::max(Ring(body(x, y) + 3.5f, 0.6f), y - 26); },
            Rgba{1, 1, 1, 0.14f});
    } else if (style == "bubble") {
        // The bubble has fixed coordinates and does not follow w and h: the box covers 6 to 114 by
        // 6 to 66 and the tail points to (12, 84). The tail's base at y = 58 lies inside the box,
        // so the union has no gap.
        const std::vector<float> tail = {18, 58, 34, 58, 12, 84};
        auto body = [=](float x, float y) {
            return Union(SdRoundRect(x, y, 60, 36, 54, 30, 18), SdPolygon(x, y, tail) - 1.5f);
        };
        c.Soft(
            all, [&](float x, float y) { return body(x, y - 3); }, Rgba{0, 0, 0, 0.4f}, 4);
        c.FillSolid(all, body, Hex(0xC9CFDA));
        // Insetting the joined shape, not its two parts, lets the grey rim run round box and tail
        // without a line where they meet.
        c.Fill(
            all, [&](float x, float y) { return body(x, y) + 1.4f; },
            [](float, float y) { return Mix(Hex(0xFFFFFF), Hex(0xEEF1F6), Clamp01((y - 6) / 60)); });
    } else if (style == "pill") {
        // The corner radius equals the half height, which makes the ends semicircles. At h = 40
        // both are 18.
        auto body = [=](float x, float y) { return SdRoundRect(x, y, w / 2, h / 2, w / 2 - 2, h / 2 - 2, h / 2 - 2); };
        c.FillSolid(all, body, Rgba{0, 0, 0, 0.5f});
        c.FillSolid(
            all, [&](float x, float y) { return Ring(body(x, y) + 0.8f, 0.7f); }, Rgba{1, 1, 1, 0.16f});
    } else if (style == "ribbon") {
        const Rgba dark = Hex(0xA0600C), darker = Hex(0x6E3F06);
        // Both tails come from one set of points, with fx reflecting x for the right side: at w =
        // 300, x = 4 becomes 296. Reflection reverses the order in which the points run round, so
        // SdPolygon has to give the same sign for either direction.
        for (float s : {-1.0f, 1.0f}) {
            auto fx = [&](float x) { return s < 0 ? x : w - x; };
            // The fifth point, at x = 22 and halfway down, cuts the notch into the outer end. The
            // inner end at x = 64 runs behind the band, which starts at x = 44.
            const std::vector<float> tail = {fx(4), 28, fx(64), 28, fx(64), 74, fx(4), 74, fx(22), 51};
            c.Soft(
                all, [&](float x, float y) { return SdPolygon(x, y - 3, tail); }, Rgba{0, 0, 0, 0.35f}, 3);
            c.Fill(
                all, [&](float x, float y) { return SdPolygon(x, y, tail) - 0.5f; },
                [=](float, float y) { return Mix(Hex(0xE09A22), dark, Clamp01((y - 28) / 46)); });
            // A dark triangle that seems to join the band's lower corner to the tail behind it. It
            // starts at y = 64, one pixel above the band's bottom at 65, so no gap shows between
            // them.
            const std::vector<float> fold = {fx(44), 64, fx(64), 64, fx(64), 76};
            c.FillSolid(
                all, [&](float x, float y) { return SdPolygon(x, y, fold); }, darker);
        }
        // Must be painted after the loop, because it hides the inner ends of the tails and the top
        // of the folds. It covers y = 15 to 65, the range its gradient uses.
        auto band = [=](float x, float y) { return SdRoundRect(x, y, w / 2, 40, w / 2 - 44, 25, 5); };
        c.Soft(
            all, [&](float x, float y) { return band(x, y - 3); }, Rgba{0, 0, 0, 0.4f}, 3.5f);
        c.Fill(all, band, [](float, float y) { return Mix(pal::kGoldLight, Hex(0xE29A1E), SmoothStep(15, 65, y)); });
        c.FillSolid(
            all, [&](float x, float y) { return Ring(band(x, y) + 4, 0.7f); }, Hex(0xFFF4C8, 0.7f));
        c.FillSolid(
            all, [&](float x, float y) { return Ring(band(x, y), 0.8f); }, dark);
    }
}

// Paints either the empty track or the full-length fill, never both. There is no progress value
// here; the fill always spans the canvas width less its margins.
void DrawBar(Canvas& c, bool fill) {
    const Box all = c.Clip(0, 0, c.Width(), c.Height());
    const float w = float(c.Width()), h = float(c.Height());
    auto body = [=](float x, float y) { return SdRoundRect(x, y, w / 2, h / 2, w / 2 - 1, h / 2 - 1, h / 2 - 1); };
    if (!fill) {
        c.Fill(all, body,
               [=](float, float y) { return Mix(Hex(0x050912, 0.85f), Hex(0x1A2336, 0.85f), Clamp01(y / h)); });
        c.FillSolid(
            all, [&](float x, float y) { return Ring(body(x, y) + 0.7f, 0.7f); }, Rgba{1, 1, 1, 0.18f});
        return;
    }
    // Sits 3 pixels inside the track's outline, so a fill laid over a track of the same size
    // leaves a dark margin around it.
    auto inner = [&](float x, float y) { return body(x, y) + 3; };
    c.Fill(all, inner, [=](float, float y) { return Mix(Hex(0x9BF06A), Hex(0x2FA83A), SmoothStep(3, h - 3, y)); });
    // The gloss is inset 2 more pixels and stops at 45% of the height. At h = 30 the fill covers y
    // = 4 to 26 and the gloss y = 6 to 13.5.
    c.Fill(
        all, [&](float x, float y) { return std::max(inner(x, y) + 2, y - h * 0.45f); },
        [](float, float) {
            return Rgba{1, 1, 1, 0.35f};
        });
}

// Picks a distance function by name and paints it once at the end. An unknown name returns false
// before anything is drawn. Coordinates are literal, laid out around (32, 32), and do not scale
// with the canvas.
bool DrawIcon(Canvas& c, FontSet&, std::string_view name) {
    using F = std::function<float(float, float)>;
    F f;
    if (name == "back") {
        f = [](float x, float y) {
            float d = SdSegment(x, y, 20, 32, 46, 32);
            d = Union(d, SdSegment(x, y, 20, 32, 32, 19));
            d = Union(d, SdSegment(x, y, 20, 32, 32, 45));
            // Thickness is subtracted once after the union, so all three strokes are equally wide
            // and meet in a rounded tip at (20, 32).
            return d - 3.6f;
        };
    } else if (name == "info") {
        f = [](float x, float y) {
            float d = Ring(SdCircle(x, y, 32, 32, 22), 2.6f);
            d = Union(d, SdCircle(x, y, 32, 21, 3.6f));
            d = Union(d, SdSegment(x, y, 32, 29, 32, 43) - 3.3f);
            return d;
        };
    } else if (name == "settings") {
        f = [](float x, float y) {
            float d = SdCircle(x, y, 32, 32, 16);
            // Rather than rotating each tooth, this rotates the sample point by -a and tests it
            // against one tooth at (19, 0). For i = 2, the point (32, 51) has offset (0, 19) and
            // turns into (19, 0), the tooth's centre. Teeth reach from radius 14 to 24,
            // overlapping the disc of radius 16 so they stay attached.
            for (int i = 0; i < 8; ++i) {
                const float a = i * kPi / 4;
                const float cs = std::cos(-a), sn = std::sin(-a);
                const float dx = x - 32, dy = y - 32;
                const float rx = dx * cs - dy * sn, ry = dx * sn + dy * cs;
                d = Union(d, SdRoundRect(rx, ry, 19, 0, 5, 4.2f, 1.5f));
            }
            // The hole is cut last, from the finished disc and teeth.
            return Cut(d, SdCircle(x, y, 32, 32, 7));
        };
    } else if (name == "score") {
        f = [](float x, float y) {
            float d = Ring(SdRoundRect(x, y, 32, 34, 16, 20, 4), 2.4f);
            d = Union(d, SdRoundRect(x, y, 32, 14, 7, 4, 2));
            for (int i = 0; i < 3; ++i) {
                // Three rows at y = 27, 35 and 43, each with a short dash and a longer one.
                const float ly = 27 + i * 8.0f;
                d = Union(d, SdSegment(x, y, 24, ly, 26, ly) - 2.2f);
                d = Union(d, SdSegment(x, y, 31, ly, 41, ly) - 2.2f);
            }
            return d;
        };
    } else if (name == "close") {
        f = [](float x, float y) {
            return Union(SdSegment(x, y, 19, 19, 45, 45), SdSegment(x, y, 45, 19, 19, 45)) - 4.2f;
        };
    } else if (name == "sound") {
        f = [](float x, float y) {
            float d = Speaker(x, y);
            d = Union(d, ArcSdf(x, y, 31, 32, 9, -0.9f, 0.9f) - 2.4f);
            d = Union(d, ArcSdf(x, y, 31, 32, 17, -0.9f, 0.9f) - 2.4f);
            return d;
        };
    } else if (name == "mute") {
        f = [](float x, float y) {
            float d = Speaker(x, y);
            d = Union(d, SdSegment(x, y, 38, 24, 52, 40) - 2.6f);
            d = Union(d, SdSegment(x, y, 52, 24, 38, 40) - 2.6f);
            return d;
        };
    } else if (name == "lock") {
        f = [](float x, float y) {
            float body = SdRoundRect(x, y, 32, 40, 17, 13, 4);
            // The keyhole is cut before the shackle is joined, so it affects the body alone.
            body = Cut(body, Union(SdCircle(x, y, 32, 37, 3.8f), SdRoundRect(x, y, 32, 43, 1.6f, 5, 1)));
            const float shackle = ArcSdf(x, y, 32, 26, 10, -kPi, 0) - 3;
            // The arc ends at y = 26, and the legs carry it down to 30, past the body's top edge
            // at 27, so that shackle and body join.
            const float legs = Union(SdSegment(x, y, 22, 26, 22, 30), SdSegment(x, y, 42, 26, 42, 30)) - 3;
            return Union(body, Union(shackle, legs));
        };
    } else if (name == "check") {
        f = [](float x, float y) {
            return Union(SdSegment(x, y, 16, 33, 27, 44), SdSegment(x, y, 27, 44, 48, 21)) - 4.4f;
        };
    } else if (name == "plus") {
        f = [](float x, float y) {
            return Union(SdSegment(x, y, 32, 16, 32, 48), SdSegment(x, y, 16, 32, 48, 32)) - 4.4f;
        };
    } else if (name == "gift") {
        f = [](float x, float y) {
            float box = Union(SdRoundRect(x, y, 32, 41, 16, 11, 2), SdRoundRect(x, y, 32, 27, 19, 5, 2));
            box = Cut(box, SdRoundRect(x, y, 32, 36, 2.2f, 20, 0));
            // This slot, from y = 31.3 to 33.7, separates the lid from the box. The bow is added
            // after both cuts, since the vertical slot starts at y = 16 and would otherwise slice
            // through its loops.
            box = Cut(box, SdRoundRect(x, y, 32, 32.5f, 20, 1.2f, 0));
            const float bow = Union(Ring(SdEllipseRot(x, y, 25, 17, 7, 4, 0.5f), 1.8f),
                                    Ring(SdEllipseRot(x, y, 39, 17, 7, 4, -0.5f), 1.8f));
            return Union(box, bow);
        };
    } else if (name == "video") {
        f = [](float x, float y) {
            const std::vector<float> lens = {38, 32, 52, 22, 52, 42};
            return Union(SdRoundRect(x, y, 26, 32, 15, 11, 4), SdPolygon(x, y, lens) - 1.5f);
        };
    } else if (name == "trophy") {
        f = [](float x, float y) {
            // Keeps only the part of the ellipse below y = 14, giving a bowl with a flat top.
            float cup = std::max(SdEllipse(x, y, 32, 18, 14, 22), 14 - y);
            cup = Union(cup, SdRoundRect(x, y, 32, 16, 14, 2, 1));
            const float handles = Union(Ring(SdCircle(x, y, 18, 24, 6), 2), Ring(SdCircle(x, y, 46, 24, 6), 2));
            const float stem = SdRoundRect(x, y, 32, 42, 3, 5, 1);
            const float base = SdRoundRect(x, y, 32, 49, 11, 3.5f, 1.5f);
            // The cut leaves just the handle parts outside x = 20 to 44, so the rings do not show
            // beside the bowl where it narrows.
            return Union(Union(cup, Cut(handles, SdRoundRect(x, y, 32, 26, 12, 14, 0))), Union(stem, base));
        };
    } else if (name == "share") {
        f = [](float x, float y) {
            float d = Union(SdCircle(x, y, 44, 18, 6), Union(SdCircle(x, y, 20, 32, 6), SdCircle(x, y, 44, 46, 6)));
            d = Union(d, Union(SdSegment(x, y, 20, 32, 44, 18), SdSegment(x, y, 20, 32, 44, 46)) - 2.2f);
            return d;
        };
    } else if (name == "timer") {
        f = [](float x, float y) {
            float d = Ring(SdCircle(x, y, 32, 35, 18), 2.6f);
            d = Union(d, SdSegment(x, y, 32, 35, 32, 25) - 2.4f);
            d = Union(d, SdSegment(x, y, 32, 35, 39, 39) - 2.4f);
            d = Union(d, SdRoundRect(x, y, 32, 12, 5, 2.5f, 1));
            return d;
        };
    } else if (name == "pencil") {
        f = [](float x, float y) {
            // A pencil at 45 degrees: body, a ferrule gap, the sharpened tip, and a line to write on.
            const float ux = (x - 32) * 0.7071f - (y - 32) * 0.7071f, uy = (x - 32) * 0.7071f + (y - 32) * 0.7071f;
            // In the turned axes ux runs up and to the right, so the tip at ux = -21 lands near
            // (17, 47), at the lower left. The writing line uses plain x and y and stays level.
            float d = SdRoundRect(ux, uy, 4, 0, 14, 6, 2);
            d = Cut(d, SdRoundRect(ux, uy, 12, 0, 1.2f, 7, 0));
            const std::vector<float> tip = {-10, -6, -10, 6, -21, 0};
            d = Union(d, SdPolygon(ux, uy, tip) - 0.8f);
            return Union(d, SdSegment(x, y, 30, 52, 50, 52) - 2);
        };
    } else if (name == "vibrate") {
        f = [](float x, float y) {
            // A phone with shake marks on both sides.
            float d = Ring(SdRoundRect(x, y, 32, 32, 10, 17, 3.5f), 2.4f);
            d = Union(d, SdSegment(x, y, 29, 43, 35, 43) - 1.6f);
            // Mirrors one zigzag about x = 32: its x values are 16 and 10 on the left, 48 and 54
            // on the right.
            for (float s : {-1.0f, 1.0f}) {
                const float x0 = 32 + s * 16, x1 = 32 + s * 22;
                d = Union(d, SdSegment(x, y, x0, 22, x1, 28) - 2);
                d = Union(d, SdSegment(x, y, x1, 28, x0, 34) - 2);
                d = Union(d, SdSegment(x, y, x0, 34, x1, 40) - 2);
            }
            return d;
        };
    } else if (name == "user") {
        f = [](float x, float y) {
            // The shoulders are an ellipse cut flat at y = 50. Their top at y = 35 leaves a 2
            // pixel gap below the head, which ends at 33.
            return Union(SdCircle(x, y, 32, 23, 10), std::max(SdEllipse(x, y, 32, 52, 19, 17), y - 50));
        };
    } else {
        return false;
    }
    IconShape(c, f);
    return true;
}

}  // namespace spades::render
