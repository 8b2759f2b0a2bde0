// Avatar pictures, the default profile picture and the game icon.
#include <array>
#include <cmath>
#include <vector>

#include "app/render/ArtDraw.h"

namespace spades::render {

namespace {
// Paints round avatar pictures, a grey default profile picture and the game icon from distance
// functions, which are negative inside a shape and positive outside. DrawAvatar clamps its index,
// lays down Background, runs one figure routine and ends with Frame; DrawDefaultProfile ends with
// Frame too. The figure routines share a Painter, which ties the shapes to one canvas and one clip
// box. Later shapes cover earlier ones, so the order of the calls is the order of the layers.
// Avatar coordinates are fixed numbers for a picture 128 pixels wide and high, while the icon
// scales a 256-unit design to the canvas width.
constexpr float kPi = 3.14159265358979f;
// Figures are mirrored around this value: most pairs loop s over -1 and 1 and place a part at kC +
// s * offset.
constexpr float kC = 64;  // avatar centre

// Distance to an arc of a circle between two angles (screen angles, y down).
float SdArc(float px, float py, float cx, float cy, float r, float a0, float a1) {
    // With y pointing down, angles between 0 and pi lie below the centre, so the arcs drawn here
    // curve like a smile. atan2 gives -pi to pi, and an angle well below a0 is moved up one turn
    // before the range test.
    float a = std::atan2(py - cy, px - cx);
    if (a < a0 - 0.3f) a += 2 * kPi;
    // Within the angle range the nearest point is on the circle itself. For r = 8, a point 10
    // straight below the centre has angle pi/2 and distance 2. The result is never negative, so
    // callers subtract half a line width to turn the arc into a stroke.
    if (a >= a0 && a <= a1) return std::fabs(Len(px - cx, py - cy) - r);
    // Outside the range the closer end point counts, which gives the stroke round ends.
    const float e0 = Len(px - (cx + r * std::cos(a0)), py - (cy + r * std::sin(a0)));
    const float e1 = Len(px - (cx + r * std::cos(a1)), py - (cy + r * std::sin(a1)));
    return std::min(e0, e1);
}

// Short forms for filling a shape over the whole clip box. It holds a reference to the canvas, so
// it must not outlive it.
struct Painter {
    Canvas& c;
    Box all;
    template <class F>
    void Solid(F&& f, Rgba col) {
        c.FillSolid(all, f, col);
    }
    template <class F>
    void Shade(F&& f, Rgba top, Rgba bottom, float y0, float y1) {
        // The colour depends on y alone: top at y0 and above, bottom at y1 and below, a blend
        // between. y1 - y0 is the divisor, so the two must differ.
        c.Fill(all, f, [=](float, float y) { return Mix(top, bottom, Clamp01((y - y0) / (y1 - y0))); });
    }
    template <class F>
    void Soft(F&& f, Rgba col, float blur) {
        c.Soft(all, f, col, blur);
    }

    // Draws two dark ovals, each with a small highlight. spread is the distance from the centre
    // line to each eye, so the eyes lie 2 * spread apart. size scales the ovals and highlights but
    // not the spread.
    void Eyes(float y, float spread, Rgba ink, float size = 1) {
        for (float s : {-1.0f, 1.0f}) {
            const float ex = kC + s * spread;
            Solid([=](float x, float yy) { return SdEllipse(x, yy, ex, y, 3.8f * size, 4.8f * size); }, ink);
            // The highlight moves the same way in both eyes, not mirrored, so they seem lit from
            // one side.
            Solid([=](float x, float yy) { return SdCircle(x, yy, ex + 1.3f * size, y - 1.6f * size, 1.4f * size); },
                  Rgba{1, 1, 1, 0.95f});
        }
    }
    void Smile(float y, float r, Rgba ink, float width = 1.6f) {
        // The circle's centre sits r above y, so y is the lowest point of the mouth line. With r =
        // 8 and y = 74 the centre is at 66 and the corners end near 71. width is half the line's
        // thickness.
        Solid([=](float x, float yy) { return SdArc(x, yy, kC, y - r, r, 0.22f * kPi, 0.78f * kPi) - width; }, ink);
    }
    void Cheeks(float y, float spread) {
        for (float s : {-1.0f, 1.0f})
            Soft([=](float x, float yy) { return SdEllipse(x, yy, kC + s * spread, y, 5, 3.2f); }, Hex(0xFF7A8A, 0.45f),
                 3);
    }
};

// DrawAvatar fills this by position in braces, so reordering the fields would silently change the
// figures. The four flags are in the order glasses, beard, mustache, crown.
struct Person {
    uint32_t bg, skin, hair, shirt;
    enum Hair { Short, Long, Afro, Bald, Bun, Spiky } hairStyle;
    bool glasses, beard, mustache, crown;
};

// Layers run from back to front: hair behind the head, body, neck, ears, head, front hair, face,
// then the optional extras. Moving a step changes what hides what, such as the head covering the
// inner half of the ears and the top of the neck.
void DrawPerson(Painter& p, const Person& who) {
    const Rgba skin = Hex(who.skin), skinShade = Darken(skin, 0.14f), hair = Hex(who.hair);
    const Rgba hairDark = Darken(hair, 0.25f), shirt = Hex(who.shirt);
    // The head spans x 38 to 90 and y 30 to 90. Nearly all other parts of the head are placed
    // relative to these four values, so changing them moves hair, face, glasses and crown
    // together.
    const float hx = kC, hy = 60, hrx = 26, hry = 30;
    // Hair behind the head.
    if (who.hairStyle == Person::Long)
        p.Shade([=](float x, float y) { return SdRoundRect(x, y, hx, hy + 14, hrx + 7, hry + 12, 24); }, hair, hairDark,
                30, 110);
    if (who.hairStyle == Person::Afro) {
        // The minimum of several distances is the union of the shapes, here one large circle and
        // nine small ones along its upper edge.
        auto cloud = [=](float x, float y) {
            float d = SdCircle(x, y, hx, hy - 8, 33);
            for (int i = 0; i < 9; ++i) {
                // Angles run from pi to 2 pi, the upper half with y down. At i = 4 the angle is
                // 1.5 pi and the small circle sits at x = 64, y = 29.
                const float a = kPi + i * kPi / 8;
                d = std::min(d, SdCircle(x, y, hx + 31 * std::cos(a), hy - 6 + 25 * std::sin(a), 12));
            }
            return d;
        };
        p.Shade(cloud, Lighten(hair, 0.1f), hairDark, 15, 80);
    }
    // The bun spans y 12 to 36 and the front cap painted later starts near y = 25, so the two
    // overlap without a gap.
    if (who.hairStyle == Person::Bun)
        p.Shade([=](float x, float y) { return SdCircle(x, y, hx, hy - 36, 12); }, Lighten(hair, 0.08f), hairDark, 16,
                40);
    // Body and neck.
    p.Shade([=](float x, float y) { return SdEllipse(x, y, kC, 136, 46, 34); }, Lighten(shirt, 0.1f),
            Darken(shirt, 0.2f), 100, 130);
    // The neck runs from y = 84 to 104. The head, painted later, hides its upper end, and its
    // lower end overlaps the shirt, which starts at 102.
    p.Solid([=](float x, float y) { return SdRoundRect(x, y, kC, 94, 9, 10, 4); }, skinShade);
    // The collar is a stroke 4 wide along the lower part of a circle, with its lowest middle point
    // at y = 110.
    p.Solid([=](float x, float y) { return SdArc(x, y, kC, 96, 14, 0.15f * kPi, 0.85f * kPi) - 2; },
            Lighten(shirt, 0.35f));
    // Ears and head.
    for (float s : {-1.0f, 1.0f})
        p.Solid([=](float x, float y) { return SdEllipse(x, y, hx + s * (hrx - 1), hy + 3, 5.5f, 7); }, skinShade);
    p.c.Fill(
        p.all, [=](float x, float y) { return SdEllipse(x, y, hx, hy, hrx, hry); },
        [=](float x, float y) {
            // The light centre is 8 left of and 10 above the head's centre. Dividing by the radii
            // makes the shading follow the oval, and squaring t keeps the bright area wide. At the
            // chin (64, 90) t is about 0.82, so the mix is about 0.67 towards the shade.
            const float t = Clamp01(Len((x - hx + 8) / hrx, (y - hy + 10) / hry) * 0.6f);
            return Mix(Lighten(skin, 0.06f), skinShade, t * t);
        });
    // Hair in front.
    auto cap = [=](float hairline, float extra) {
        // The returned function keeps its own copies of hairline and extra, so it still works
        // after cap has returned.
        return [=](float x, float y) {
            const float shell = SdEllipse(x, y, hx, hy - 2, hrx + extra, hry + extra);
            const float wave = hairline + 3.0f * std::sin((x - hx) * 0.28f);
            // The maximum of two distances is their intersection: inside the shell, which is
            // slightly larger than the head, and above the wavy hairline. With a hairline of 46
            // the edge swings between 43 and 49.
            return std::max(shell, y - wave);
        };
    };
    switch (who.hairStyle) {
        case Person::Short: p.Shade(cap(hy - 14, 3), Lighten(hair, 0.08f), hairDark, 26, 50); break;
        case Person::Long:
            // The cap covers the forehead first, then a strand goes down each side from y 44 to
            // 96, in front of the ears.
            p.Shade(cap(hy - 12, 4), Lighten(hair, 0.1f), hairDark, 26, 50);
            for (float s : {-1.0f, 1.0f})
                p.Shade([=](float x, float y) { return SdRoundRect(x, y, hx + s * (hrx + 1), hy + 10, 6, 26, 6); },
                        hair, hairDark, 40, 96);
            break;
        // The cloud was already painted behind the head, so nothing goes in front.
        case Person::Afro: break;
        // Only two tufts at the sides, centred at x 40 and 88, leave the top of the head bare.
        case Person::Bald:
            for (float s : {-1.0f, 1.0f})
                p.Shade([=](float x, float y) { return SdEllipse(x, y, hx + s * (hrx - 2), hy - 6, 6, 11); }, hair,
                        hairDark, 44, 64);
            break;
        case Person::Bun: p.Shade(cap(hy - 16, 3), Lighten(hair, 0.08f), hairDark, 26, 50); break;
        case Person::Spiky: {
            // The polygon is a flat list of x, y pairs. The loop walks the top from left to right,
            // x 34 to 94, with even points at y = 36 and odd ones at y = 18, which makes four
            // peaks. The last two points return along the bottom, so the outline doesn't cross
            // itself.
            std::vector<float> spikes;
            for (int i = 0; i <= 8; ++i) {
                const float x = hx - 30 + i * 7.5f;
                spikes.push_back(x);
                spikes.push_back(i % 2 == 0 ? hy - 24 : hy - 42);
            }
            spikes.push_back(hx + 30);
            spikes.push_back(hy - 8);
            spikes.push_back(hx - 30);
            spikes.push_back(hy - 8);
            // Subtracting 1.5 rounds the tips, and the second term cuts everything below y = 48.
            // The cap painted next covers the roots of the spikes.
            p.Shade([=](float x, float y) { return std::max(SdPolygon(x, y, spikes) - 1.5f, y - (hy - 12)); },
                    Lighten(hair, 0.1f), hairDark, 18, 50);
            p.Shade(cap(hy - 14, 3), Lighten(hair, 0.08f), hairDark, 26, 50);
            break;
        }
    }
    const Rgba ink = Hex(0x2A1B14);
    // Brows, eyes, mouth, cheeks.
    for (float s : {-1.0f, 1.0f})
        p.Solid([=](float x, float y) { return SdSegment(x, y, hx + s * 6, hy - 8, hx + s * 15, hy - 9.5f) - 1.3f; },
                who.hairStyle == Person::Bald ? Darken(hair, 0.3f) : hairDark);
    // Spread and height match the lenses below, which are centred at the same 10.5 and hy + 1, so
    // change them together.
    p.Eyes(hy + 1, 10.5f, ink);
    p.Cheeks(hy + 11, 15);
    if (who.beard) {
        auto beard = [=](float x, float y) {
            // Keeps the part of an oval slightly wider than the head that lies below y = 68. The
            // eyes end near y = 66 and stay clear, while the cheeks painted before are mostly
            // covered.
            return std::max(SdEllipse(x, y, hx, hy + 6, hrx + 1, hry + 2), (hy + 8) - y);
        };
        p.Shade(beard, hair, hairDark, hy + 8, hy + 34);
        // The beard hides the place of the smile, so a filled mouth is painted on top of it
        // instead.
        p.Solid([=](float x, float y) { return SdEllipse(x, y, hx, hy + 19, 7, 3.5f); }, Hex(0x8E3B3B));
    } else {
        p.Smile(hy + 14, 8, Hex(0x7A2B2B), 1.5f);
    }
    if (who.mustache) {
        for (float s : {-1.0f, 1.0f})
            p.Solid([=](float x, float y) { return SdEllipseRot(x, y, hx + s * 6, hy + 13, 7, 3, s * 0.25f); }, hair);
    }
    if (who.glasses) {
        const Rgba frame = Hex(0x1E2433);
        for (float s : {-1.0f, 1.0f}) {
            // The lens is mostly transparent, so the eyes painted earlier show through.
            p.Solid([=](float x, float y) { return SdRoundRect(x, y, hx + s * 10.5f, hy + 1, 8, 6.5f, 3); },
                    Rgba{0.85f, 0.93f, 1, 0.28f});
            // Taking the absolute distance turns the filled shape into an outline, here 2.2 wide
            // and centred on the lens edge.
            p.Solid([=](float x,
                        float y) { return std::fabs(SdRoundRect(x, y, hx + s * 10.5f, hy + 1, 8, 6.5f, 3)) - 1.1f; },
                    frame);
        }
        // The inner lens edges lie at 10.5 - 8 = 2.5 from the centre, which is where this bridge
        // starts and ends.
        p.Solid([=](float x, float y) { return SdSegment(x, y, hx - 2.5f, hy, hx + 2.5f, hy) - 1.1f; }, frame);
    }
    if (who.crown) {
        // Seven points as x, y pairs: up the left side, across the three tips at y 10, 4 and 10,
        // and down the right side.
        const std::vector<float> crown = {hx - 22, hy - 26, hx - 24, hy - 50, hx - 12, hy - 38, hx,
                                          hy - 56, hx + 12, hy - 38, hx + 24, hy - 50, hx + 22, hy - 26};
        // Sampling at y - 2 draws the same shape 2 lower. It must come before the gold so that
        // only the lower edge shows as shadow.
        p.Soft([=](float x, float y) { return SdPolygon(x, y - 2, crown); }, Rgba{0, 0, 0, 0.35f}, 2.5f);
        p.Shade([=](float x, float y) { return SdPolygon(x, y, crown) - 0.8f; }, pal::kGoldLight, pal::kGoldDark,
                hy - 56, hy - 24);
        p.Solid([=](float x, float y) { return SdRoundRect(x, y, hx, hy - 28, 23, 3.5f, 2); }, pal::kGold);
        const Rgba gems[3] = {Hex(0xE8344E), Hex(0x2F7FE0), Hex(0x2FBF6A)};
        for (int i = 0; i < 3; ++i)
            p.Solid([=](float x, float y) { return SdCircle(x, y, hx + (i - 1) * 12.0f, hy - 28, 2.6f); }, gems[i]);
        for (float bx : {hx - 24, hx, hx + 24})
            p.Solid([=](float x, float y) { return SdCircle(x, y, bx, bx == hx ? hy - 56 : hy - 50, 3); },
                    Hex(0xFFF4C2));
    }
}

void DrawCat(Painter& p) {
    const Rgba fur = Hex(0xF29B38), furDark = Hex(0xC56A16), pink = Hex(0xF7A1B0);
    for (float s : {-1.0f, 1.0f}) {
        // Multiplying x by s mirrors the triangle and also reverses the direction of its points,
        // so this relies on SdPolygon being negative inside for both directions. The head painted
        // next covers the base of the ears.
        const std::vector<float> ear = {kC + s * 32, 58, kC + s * 30, 20, kC + s * 10, 40};
        p.Shade([=](float x, float y) { return SdPolygon(x, y, ear) - 2; }, fur, furDark, 20, 60);
        const std::vector<float> in = {kC + s * 28, 52, kC + s * 27.5f, 28, kC + s * 15, 42};
        p.Solid([=](float x, float y) { return SdPolygon(x, y, in) - 1; }, pink);
    }
    p.Shade([](float x, float y) { return SdEllipse(x, y, kC, 70, 36, 32); }, Lighten(fur, 0.1f), furDark, 40, 104);
    // Stripes on the forehead.
    for (int i = -1; i <= 1; ++i)
        p.Solid([=](float x, float y) { return SdSegment(x, y, kC + i * 8.0f, 42, kC + i * 7.0f, 52) - 2; }, furDark);
    p.Solid([](float x, float y) { return SdEllipse(x, y, kC, 84, 18, 12); }, Hex(0xFFF1DC));
    p.Eyes(66, 14, Hex(0x2B1A0E), 1.15f);
    const std::vector<float> nose = {kC - 4.5f, 76, kC + 4.5f, 76, kC, 81};
    p.Solid([=](float x, float y) { return SdPolygon(x, y, nose) - 1; }, Hex(0xE2607A));
    for (float s : {-1.0f, 1.0f}) {
        // Two small arcs, centred 4.5 either side of the middle with radius 4.5, nearly meet at x
        // = 64 and form a mouth like a rounded w.
        p.Solid([=](float x, float y) { return SdArc(x, y, kC + s * 4.5f, 82, 4.5f, 0.05f * kPi, 0.95f * kPi) - 1.1f; },
                Hex(0x5A3418));
        for (int k = 0; k < 2; ++k)
            p.Solid(
                [=](float x, float y) {
                    // The upper whisker rises outwards from y 82 to 79, the lower one falls from
                    // 87 to 88, so they fan apart.
                    return SdSegment(x, y, kC + s * 16, 82.0f + k * 5, kC + s * 34, 79.0f + k * 9) - 0.7f;
                },
                Hex(0xFFFFFF, 0.9f));
    }
    p.Cheeks(84, 20);
}

void DrawBear(Painter& p) {
    const Rgba fur = Hex(0x9A6238), furDark = Hex(0x6A3E1E);
    // Ears come before the head, which then hides their inner lower part.
    for (float s : {-1.0f, 1.0f}) {
        p.Shade([=](float x, float y) { return SdCircle(x, y, kC + s * 27, 38, 12); }, fur, furDark, 26, 50);
        p.Solid([=](float x, float y) { return SdCircle(x, y, kC + s * 27, 38, 6); }, Hex(0xD9A47A));
    }
    p.Shade([](float x, float y) { return SdEllipse(x, y, kC, 70, 36, 33); }, Lighten(fur, 0.12f), furDark, 38, 104);
    p.Shade([](float x, float y) { return SdEllipse(x, y, kC, 84, 16, 12); }, Hex(0xF0CFA6), Hex(0xD9A97A), 72, 96);
    p.Solid([](float x, float y) { return SdEllipse(x, y, kC, 79, 6, 4.2f); }, Hex(0x2A170C));
    p.Solid([](float x, float y) { return SdArc(x, y, kC, 84, 5, 0.15f * kPi, 0.85f * kPi) - 1.2f; }, Hex(0x2A170C));
    p.Eyes(64, 14, Hex(0x1E120A));
    p.Cheeks(80, 24);
}

void DrawFox(Painter& p) {
    const Rgba fur = Hex(0xF07A2A), furDark = Hex(0xB84C10), white = Hex(0xFFF6EA);
    for (float s : {-1.0f, 1.0f}) {
        // The dark tip below shares this ear's outer edge and top point, so move the two lists
        // together.
        const std::vector<float> ear = {kC + s * 34, 56, kC + s * 34, 16, kC + s * 10, 40};
        p.Shade([=](float x, float y) { return SdPolygon(x, y, ear) - 2; }, fur, furDark, 16, 56);
        const std::vector<float> tip = {kC + s * 34, 30, kC + s * 34, 16, kC + s * 25, 24};
        p.Solid([=](float x, float y) { return SdPolygon(x, y, tip) - 1.5f; }, Hex(0x3A2418));
    }
    const std::vector<float> head = {kC - 38, 52, kC + 38, 52, kC + 12, 98, kC - 12, 98};
    // The head is the union of a tapering polygon, grown by 6 to round its corners, and a wide
    // oval for the brow. The polygon narrows from 38 either side at y = 52 to 12 at y = 98.
    p.Shade([=](float x, float y) { return std::min(SdPolygon(x, y, head) - 6, SdEllipse(x, y, kC, 58, 34, 22)); },
            Lighten(fur, 0.1f), furDark, 36, 100);
    for (float s : {-1.0f, 1.0f}) {
        const std::vector<float> cheek = {kC + s * 38, 60, kC + s * 4, 96, kC + s * 12, 70};
        p.Solid([=](float x, float y) { return SdPolygon(x, y, cheek) - 3; }, white);
    }
    // The nose has to follow the white cheeks, whose inner corners reach under it.
    p.Solid([](float x, float y) { return SdEllipse(x, y, kC, 96, 6, 4.5f); }, Hex(0x2A1A12));
    p.Eyes(66, 14, Hex(0x2A1A12), 1.05f);
}

void DrawPanda(Painter& p) {
    const Rgba black = Hex(0x23252D), white = Hex(0xFAFAFA);
    for (float s : {-1.0f, 1.0f}) p.Solid([=](float x, float y) { return SdCircle(x, y, kC + s * 28, 38, 12); }, black);
    p.Shade([](float x, float y) { return SdEllipse(x, y, kC, 70, 37, 33); }, white, Hex(0xDADDE4), 38, 104);
    // The patches go on after the head and before the eyes. Their angle carries the factor s, so
    // they tilt in opposite directions.
    for (float s : {-1.0f, 1.0f})
        p.Solid([=](float x, float y) { return SdEllipseRot(x, y, kC + s * 14, 66, 8.5f, 11, s * -0.6f); }, black);
    for (float s : {-1.0f, 1.0f}) {
        // Dark ovals from Eyes would not stand out on the black patches, so a white disc with a
        // black pupil is used instead.
        p.Solid([=](float x, float y) { return SdCircle(x, y, kC + s * 13, 64, 3.4f); }, white);
        p.Solid([=](float x, float y) { return SdCircle(x, y, kC + s * 13, 64, 1.8f); }, black);
    }
    p.Solid([](float x, float y) { return SdEllipse(x, y, kC, 80, 5.5f, 3.8f); }, black);
    p.Smile(89, 5, black, 1.2f);
    p.Cheeks(84, 24);
}

void DrawRobot(Painter& p) {
    const Rgba metal = Hex(0xC9D3E0), metalDark = Hex(0x7F8CA0);
    // The stem ends at y = 36, where the head begins, and the head is painted over that end.
    p.Solid([](float x, float y) { return SdSegment(x, y, kC, 22, kC, 36) - 2; }, metalDark);
    p.Soft([](float x, float y) { return SdCircle(x, y, kC, 20, 5); }, Hex(0xFF5A5A, 0.8f), 4);
    p.Solid([](float x, float y) { return SdCircle(x, y, kC, 20, 5); }, Hex(0xFF4B4B));
    for (float s : {-1.0f, 1.0f})
        p.Shade([=](float x, float y) { return SdRoundRect(x, y, kC + s * 38, 68, 5, 12, 3); }, metalDark,
                Darken(metalDark, 0.3f), 56, 80);
    p.Shade([](float x, float y) { return SdRoundRect(x, y, kC, 68, 34, 32, 12); }, Lighten(metal, 0.2f), metalDark, 36,
            100);
    p.Solid([](float x, float y) { return SdRoundRect(x, y, kC, 62, 26, 14, 7); }, Hex(0x1A2236));
    for (float s : {-1.0f, 1.0f}) {
        // Each glow goes beneath its sharp disc, so the blur shows only around the rim; the
        // antenna bulb works the same way.
        p.Soft([=](float x, float y) { return SdCircle(x, y, kC + s * 12, 62, 5); }, Hex(0x52E8FF, 0.7f), 4);
        p.Solid([=](float x, float y) { return SdCircle(x, y, kC + s * 12, 62, 4.5f); }, Hex(0x9CF4FF));
    }
    p.Solid([](float x, float y) { return SdRoundRect(x, y, kC, 86, 14, 5, 2.5f); }, Hex(0x3A4660));
    // Five upright slats at x 54 to 74, 5 apart, stay inside the mouth plate, which covers x 50 to
    // 78.
    for (int i = -2; i <= 2; ++i)
        p.Solid([=](float x, float y) { return SdSegment(x, y, kC + i * 5.0f, 82.5f, kC + i * 5.0f, 89.5f) - 0.7f; },
                Hex(0xB8C4D8));
    for (float s : {-1.0f, 1.0f})
        p.Solid([=](float x, float y) { return SdCircle(x, y, kC + s * 28, 42, 2); }, metalDark);
}

void DrawPenguin(Painter& p) {
    const Rgba black = Hex(0x1F2633), white = Hex(0xFFFFFF);
    p.Shade([](float x, float y) { return SdEllipse(x, y, kC, 74, 40, 42); }, Hex(0x3A4559), black, 30, 110);
    p.Shade(
        [](float x, float y) {
            // Two circles and an oval are joined into one white shape for face and belly, so the
            // gradient runs through it without a seam.
            return std::min(SdCircle(x, y, kC - 12, 70, 18),
                            std::min(SdCircle(x, y, kC + 12, 70, 18), SdEllipse(x, y, kC, 90, 24, 22)));
        },
        white, Hex(0xE3E9F2), 50, 110);
    p.Eyes(66, 11, black, 1.05f);
    const std::vector<float> beak = {kC - 8, 78, kC + 8, 78, kC, 88};
    p.Shade([=](float x, float y) { return SdPolygon(x, y, beak) - 1.5f; }, Hex(0xFFB23E), Hex(0xE07A12), 76, 90);
    p.Cheeks(82, 20);
}

// Radius 62 is one more than the circle Frame cuts at, so the soft edge of this disc falls outside
// the cut or under the ring.
void Background(Painter& p, uint32_t bg) {
    const Rgba base = Hex(bg);
    p.c.Fill(
        p.all, [](float x, float y) { return SdCircle(x, y, kC, kC, 62); },
        [=](float x, float y) {
            // The brightest point is up and left at (48, 36). The middle of the picture is about
            // 32 away from it, so t is about 0.29 there.
            const float t = Clamp01(Len(x - 48, y - 36) / 110);
            return Mix(Lighten(base, 0.28f), Darken(base, 0.18f), t);
        });
    // A soft light spot behind the figure.
    p.Soft([](float x, float y) { return SdCircle(x, y, kC, 58, 26); }, Rgba{1, 1, 1, 0.12f}, 22);
}

// Everything outside the round frame is cut off, then the ring goes on top.
void Frame(Painter& p, Rgba ring) {
    // The cut must come before the ring: the ring reaches 2.6 beyond radius 61, and masking
    // afterwards would remove its outer half.
    for (int y = 0; y < p.c.Height(); ++y)
        for (int x = 0; x < p.c.Width(); ++x) {
            // Adding 0.5 measures from the centre of the pixel. The mask is 1 at half a pixel or
            // more inside the edge, 0.5 on it and 0 at half a pixel outside, which smooths the
            // cut.
            const float d = SdCircle(x + 0.5f, y + 0.5f, kC, kC, 61);
            p.c.MaskAlpha(x, y, Clamp01(0.5f - d));
        }
    p.c.Fill(
        p.all, [](float x, float y) { return std::fabs(SdCircle(x, y, kC, kC, 61)) - 2.6f; },
        [=](float, float y) { return Mix(Lighten(ring, 0.35f), Darken(ring, 0.2f), Clamp01((y - 2) / 124)); });
}
}  // namespace

void DrawAvatar(Canvas& c, FontSet&, int index) {
    Painter p{c, c.Clip(0, 0, c.Width(), c.Height())};
    static const std::array<uint32_t, 12> backgrounds = {0x4C8DF0, 0xF06EAA, 0x3FB97A, 0xF59A3C, 0x2BB3B8, 0xF2C94C,
                                                         0x8B66D9, 0x7ED36B, 0x2D3F73, 0xE0524F, 0x5CC6F2, 0x6A2C91};
    // An index out of range is pulled to the nearest end, so -1 draws avatar 0 and 50 draws avatar
    // 11. Adding an avatar means changing this limit, the size of the colour table and the switch
    // together.
    const int i = std::clamp(index, 0, 11);
    Background(p, backgrounds[size_t(i)]);
    switch (i) {
        case 0: DrawPerson(p, {0, 0xF7CBA4, 0x6B3E1E, 0xF2F2F2, Person::Short, false, false, false, false}); break;
        case 1: DrawPerson(p, {0, 0xF9D2B4, 0x2E1C14, 0x7B61FF, Person::Long, false, false, false, false}); break;
        case 2: DrawPerson(p, {0, 0xE9B48E, 0x5A3A24, 0x2F6DB3, Person::Short, true, true, false, false}); break;
        case 3: DrawPerson(p, {0, 0x9A6240, 0x1E1410, 0xFFD447, Person::Afro, false, false, false, false}); break;
        case 4: DrawCat(p); break;
        case 5: DrawBear(p); break;
        case 6: DrawFox(p); break;
        case 7: DrawPanda(p); break;
        case 8: DrawRobot(p); break;
        case 9: DrawPerson(p, {0, 0xF2C4A0, 0xC9CCD4, 0x3A6B4E, Person::Bald, true, false, true, false}); break;
        case 10: DrawPenguin(p); break;
        case 11: DrawPerson(p, {0, 0xF5C6A0, 0xF1F1F1, 0xB0243A, Person::Short, false, true, false, true}); break;
    }
    // Only the crowned figure gets a gold ring.
    Frame(p, i == 11 ? pal::kGold : Hex(0xFFFFFF));
}

void DrawDefaultProfile(Canvas& c) {
    Painter p{c, c.Clip(0, 0, c.Width(), c.Height())};
    p.c.Fill(
        p.all, [](float x, float y) { return SdCircle(x, y, kC, kC, 62); },
        [](float, float y) { return Mix(Hex(0xB9C3D3), Hex(0x7D8AA0), Clamp01(y / 128)); });
    const Rgba fig = Hex(0xEEF2F8);
    // The shoulders start at y = 96 and the head ends at y = 78, which leaves a gap of 18. The
    // lower part of the oval lies beyond the round frame and is cut off by Frame.
    p.Shade([](float x, float y) { return SdEllipse(x, y, kC, 132, 44, 36); }, fig, Hex(0xD5DCE8), 96, 128);
    p.Shade([](float x, float y) { return SdCircle(x, y, kC, 54, 24); }, fig, Hex(0xD5DCE8), 30, 78);
    Frame(p, Hex(0xFFFFFF));
}

void DrawGameIcon(Canvas& c, FontSet& fonts) {
    const Box all = c.Clip(0, 0, c.Width(), c.Height());
    // One scale from the width serves both directions, so the canvas should be square. At 128
    // pixels s is 0.5 and every design length is halved.
    const float s = c.Width() / 256.0f;
    c.Soft(
        all, [&](float x, float y) { return SdRoundRect(x, y, 128 * s, 132 * s, 116 * s, 116 * s, 52 * s); },
        Rgba{0, 0, 0, 0.4f}, 6 * s);
    c.Fill(
        all, [&](float x, float y) { return SdRoundRect(x, y, 128 * s, 128 * s, 116 * s, 116 * s, 52 * s); },
        [&](float x, float y) {
            const float t = Clamp01(Len(x - 100 * s, y - 80 * s) / (230 * s));
            return Mix(Hex(0x3CC06A), Hex(0x0E5A2C), t);
        });
    c.FillSolid(
        all,
        [&](float x, float y) {
            // An outline 5 units wide, set 10 units inside the edge of the green tile.
            return std::fabs(SdRoundRect(x, y, 128 * s, 128 * s, 106 * s, 106 * s, 44 * s)) - 2.5f * s;
        },
        Hex(0xF2C94C, 0.9f));
    // A fanned pair of cards behind a big gold spade.
    for (int k = 0; k < 2; ++k) {
        // Card 0 leans left and sits 26 units left of the centre; card 1 leans right, sits 26 to
        // the right and is painted on top.
        const float rot = (k == 0 ? -0.28f : 0.22f);
        const float ox = 128 * s + (k == 0 ? -26 : 26) * s, oy = 126 * s;
        auto card = [&, rot, ox, oy](float x, float y) {
            // Turning the sample point by -rot around the card's centre has the effect of turning
            // the card by rot, so the plain upright rectangle function can be used.
            const float cs = std::cos(-rot), sn = std::sin(-rot);
            const float dx = x - ox, dy = y - oy;
            return SdRoundRect(ox + dx * cs - dy * sn, oy + dx * sn + dy * cs, ox, oy, 46 * s, 64 * s, 9 * s);
        };
        c.Soft(
            all, [&](float x, float y) { return card(x, y - 3 * s); }, Rgba{0, 0, 0, 0.35f}, 5 * s);
        c.FillSolid(all, card, Hex(0xFDFBF5));
        c.FillSolid(
            all, [&](float x, float y) { return std::fabs(card(x, y)) - 0.8f * s; }, Hex(0xB5AC9A));
    }
    TTF_Font* f = fonts.Get(int(200 * s), FontFace::Sans);
    // Three passes build the spade: a shadow slightly lower, a navy shape, and a smaller, lighter
    // one that leaves a navy rim. SuitGlyph returns the spade for 'K' through its default case.
    c.GlyphFit(f, SuitGlyph('K'), 129 * s, 131 * s, 104 * s, Rgba{0, 0, 0, 0.35f});
    c.GlyphFit(f, SuitGlyph('K'), 128 * s, 127 * s, 104 * s, pal::kNavy);
    c.GlyphFit(f, SuitGlyph('K'), 128 * s, 125 * s, 90 * s, Hex(0x2A3A60));
}

}  // namespace spades::render
