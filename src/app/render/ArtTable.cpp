// Table cloths, coins, chips, badges, glows and the daily wheel.
#include <SDL.h>

#include <array>
#include <cmath>
#include <vector>

#include "app/render/ArtDraw.h"

namespace spades::render {

namespace {
constexpr float kPi = 3.14159265358979f;

// Colours as 0xRRGGBB: bright at the middle of the cloth, base further out, edge towards the rail,
// and room for the floor around the table.
struct FeltColors {
    uint32_t bright, base, edge, room;
};
// The position in this array is the number in the "felt/" key.
constexpr std::array<FeltColors, 4> kFelts = {{
    {0x3AA25A, 0x1F7A3E, 0x0C4420, 0x06140C},  // green
    {0x3C7FC4, 0x1E5796, 0x0C2C58, 0x050C18},  // blue
    {0xA2303F, 0x7A1C2A, 0x440B15, 0x120407},  // burgundy
    {0x8450B8, 0x5A2D86, 0x2F1250, 0x0C0614},  // purple
}};

}  // namespace

// Shades the table row by row from a signed distance to its outline, adds grain and mottling while
// writing the pixels, then blends the emblem over the result. The caller owns the surface; nullptr
// means it could not be created.
SDL_Surface* DrawFeltSurface(int index, FontSet& fonts) {
    constexpr int W = 1280, H = 720;
    // An index outside 0..3 takes the nearest cloth instead of reading past the array.
    const FeltColors& fc = kFelts[size_t(std::clamp(index, 0, 3))];
    const Rgba bright = Hex(fc.bright), base = Hex(fc.base), edge = Hex(fc.edge), room = Hex(fc.room);
    const Rgba roomLight = Mix(room, base, 0.22f);
    const Rgba leatherDark = Hex(0x24140C), leatherLight = Hex(0x70482C);
    const Rgba trim = Hex(0xD9A441);

    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;

    // Coarse mottling grid, sampled bilinearly: the felt's slow texture.
    constexpr int kCell = 24;
    // One point past the last cell is needed for interpolation. Pixel 1279 lies in column 53 and
    // also reads column 54, the last of 1280 / 24 + 2 = 55.
    const int gw = W / kCell + 2, gh = H / kCell + 2;
    std::vector<float> mottle(size_t(gw) * gh);
    for (int y = 0; y < gh; ++y)
        for (int x = 0; x < gw; ++x)
            mottle[size_t(y) * gw + x] = ValueNoise(x * 1.0f, y * 1.0f, 3.0f, 77u + uint32_t(index)) * 0.6f +
                                         Hash01(uint32_t(x), uint32_t(y), 91u) * 0.4f;

    // The table's centre is (640, 366). With half sizes 616 and 330 it spans x 24..1256 and y
    // 36..696.
    const float cx = W / 2.0f, cy = H / 2.0f + 6;
    const float hw = 616, hh = 330, radius = 250;
    // Width of the leather rail in pixels, measured inwards from the table's outline.
    constexpr float kRim = 30;

    // The cloth is mirror-symmetric left to right: shade half a row, then add the
    // grain, which is not, per pixel.
    struct Shade {
        // The zone's colour before texture, and how strongly the grain and the mottling may change
        // it.
        Rgba col;
        float grain, mottle;
    };
    // Holds one half row and is overwritten for each y.
    std::vector<Shade> half(W / 2);
    std::vector<float> mrow(static_cast<size_t>(gw));
    // SDL requires a lock around direct pixel access on some surfaces; the matching unlock comes
    // after the emblem is blended.
    SDL_LockSurface(s);
    for (int y = 0; y < H; ++y) {
        // Rows are stepped by pitch, in bytes, since a row may be longer than its visible pixels.
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + size_t(y) * s->pitch);
        const float py = y + 0.5f;
        const int gy = y / kCell;
        const float ty = float(y % kCell) / kCell;
        // Height on the table as a light factor: 1 at the far edge (y 36), 0.5 at the centre, 0 at
        // the near edge (y 696).
        const float top = Clamp01(1 - (py - (cy - hh)) / (2 * hh));
        for (int x = 0; x < W / 2; ++x) {
            const float px = x + 0.5f;
            // Positive outside the table and negative inside. Above 0 is the room, 0 down to -30
            // is the rail, and anything deeper is cloth.
            const float d = SdRoundRect(px, py, cx, cy, hw, hh, radius);
            Shade& sh = half[size_t(x)];
            if (d > 0) {
                // The room around the table, lit from the table, with its shadow on the floor.
                const float far = Clamp01(d / 220.0f);
                // The square root makes the light drop quickly near the table: at 55 pixels out
                // far is 0.25 but the mix is already half way to the room colour. The floor shadow
                // fades out within 26 pixels.
                sh.col = Darken(Mix(roomLight, room, std::sqrt(far)), 0.5f * (1 - SmoothStep(0, 26, d)));
                sh.grain = 0.03f;
                sh.mottle = 0;
            } else if (d > -kRim) {
                // Padded leather rail: rounded profile with a highlight along its crest;
                // light falls from above, so the far rail shines more.
                const float t = -d / kRim;  // 0 outer edge .. 1 inner edge
                const float profile = std::sin(t * kPi);
                // Raising the sine to the power 1.5 narrows the lit band. Light is 1 at mid-rail,
                // about 0.48 a sixth of the way in, and 0.2 at both edges.
                const float light = 0.2f + 0.8f * profile * std::sqrt(profile);
                Rgba col = Mix(leatherDark, leatherLight, light * (0.6f + 0.4f * top));
                // The crest sits at t = 0.38, about 11 pixels in from the outer edge, and fades
                // out 0.22 to either side.
                const float crest = 1 - SmoothStep(0.0f, 0.22f, std::fabs(t - 0.38f));
                col = Lighten(col, 0.16f * crest * (0.5f + 0.5f * top));
                // A row of stitches about 2 pixels wide, centred roughly 19 pixels in from the
                // outer edge.
                if (std::fabs(t - 0.62f) < 0.035f) {
                    // Summing x and y lets one formula dash both the level and the upright runs: 5
                    // units of thread, then 4 of gap.
                    const float along = std::fmod(px * 0.7f + py * 0.7f, 9.0f);
                    if (along < 5) col = Mix(col, Hex(0xA07650), 0.55f);
                }
                // Darkens the last 2.5 pixels before the cloth, so the rail has a seam on its
                // inner side.
                sh.col = Darken(col, 0.55f * (1 - SmoothStep(0, 2.5f, d + kRim)));
                sh.grain = 0.06f;
                sh.mottle = 0;
            } else {
                const float inner = -d - kRim;  // distance into the felt
                // Vignette over the oval, brightest a little above centre.
                const float ex = (px - cx) / (hw * 1.05f), ey = (py - (cy - 30)) / (hh * 1.15f);
                // Distance from a point 30 pixels above the table's centre, scaled so that the
                // vignette follows an ellipse instead of a circle.
                const float r = std::sqrt(ex * ex + ey * ey);
                // Both ramps give base at r = 0.55, so the two halves meet without a visible step.
                Rgba col = r < 0.55f ? Mix(bright, base, SmoothStep(0, 0.55f, r))
                                     : Mix(base, edge, SmoothStep(0.55f, 1.15f, r));
                // The rail's shadow on the cloth.
                col = Darken(col, 0.45f * (1 - SmoothStep(0, 22, inner)));
                // Gold trim where cloth meets rail.
                if (inner < 3.0f) col = Mix(col, trim, 0.85f * (1 - SmoothStep(1.2f, 3.0f, inner)));
                // A faint printed line inset on the cloth.
                const float line = std::fabs(inner - 58);
                // The line lies 58 pixels inside the rail, strongest at its centre and gone 1.6
                // pixels to either side.
                if (line < 1.6f) col = Lighten(col, 0.10f * (1 - line / 1.6f));
                sh.col = col;
                sh.grain = 0.05f;
                // Only the cloth gets mottling; the room and the rail set it to 0.
                sh.mottle = 0.07f;
            }
        }
        // This row's slice of the mottling grid.
        for (int gx = 0; gx < gw; ++gx) {
            // Interpolates down the grid once per row, so the pixel loop only has to interpolate
            // across. The last row of pixels is in cell row 29 and reads row 30 of the 32.
            const float a = mottle[size_t(gy) * gw + gx], b = mottle[size_t(gy + 1) * gw + gx];
            // Taking off 0.5 lets the mottling darken as well as brighten.
            mrow[size_t(gx)] = a + (b - a) * ty - 0.5f;
        }
        for (int x = 0; x < W; ++x) {
            // Mirrors the right half onto the stored one: x 640 reads 639 and x 1279 reads 0.
            const Shade& sh = half[size_t(x < W / 2 ? x : W - 1 - x)];
            // Hashed from the full x, so the grain differs between the two halves and hides the
            // mirroring.
            const float grain = Hash01(uint32_t(x), uint32_t(y), 13u + uint32_t(index)) - 0.5f;
            const int gx = x / kCell;
            const float tx = float(x - gx * kCell) * (1.0f / kCell);
            const float m = mrow[size_t(gx)] + (mrow[size_t(gx) + 1] - mrow[size_t(gx)]) * tx;
            // One factor for all three channels changes the brightness and keeps the hue; 255
            // takes the 0..1 colours to byte range.
            const float k = (1 + grain * sh.grain + m * sh.mottle) * 255.0f;
            // Capped before packing, because a channel above 255 would spill into the bits of its
            // neighbour.
            const uint32_t r = uint32_t(std::min(sh.col.r * k, 255.0f));
            const uint32_t g = uint32_t(std::min(sh.col.g * k, 255.0f));
            const uint32_t b = uint32_t(std::min(sh.col.b * k, 255.0f));
            row[x] = 0xFF000000u | (r << 16) | (g << 8) | b;
        }
    }
    // The house emblem printed faintly in the middle of the cloth.
    constexpr int kLogo = 300;
    // A scratch canvas used only for its alpha; the white it is painted with is not read.
    Canvas logo(kLogo, kLogo);
    const Box lb = logo.Clip(0, 0, kLogo, kLogo);
    // The absolute distance less 2 turns the circle into a ring 4 pixels wide. The next one, at
    // radius 118, is 1.6 wide.
    logo.FillSolid(
        lb, [](float x, float y) { return std::fabs(SdCircle(x, y, 150, 150, 128)) - 2.0f; }, Rgba{1, 1, 1, 1});
    logo.FillSolid(
        lb, [](float x, float y) { return std::fabs(SdCircle(x, y, 150, 150, 118)) - 0.8f; }, Rgba{1, 1, 1, 1});
    logo.GlyphFit(fonts.Get(220, FontFace::Sans), SuitGlyph('K'), 150, 146, 150, Rgba{1, 1, 1, 1});
    // Gives (490, 196), so the 300-pixel emblem lies wholly inside the surface and the loops below
    // need no bounds checks.
    const int ox = int(cx) - kLogo / 2, oy = int(cy) - 20 - kLogo / 2;
    for (int y = 0; y < kLogo; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + size_t(y + oy) * s->pitch);
        for (int x = 0; x < kLogo; ++x) {
            // Full coverage lightens the cloth by only 7.5 percent.
            const float a = logo.AlphaAt(x, y) * 0.075f;
            if (a <= 0) continue;
            uint32_t& p = row[x + ox];
            // Moves a channel the fraction a towards white, which cannot pass 255. With a = 0.075
            // a value of 100 becomes 111.
            auto ch = [&](int shift) {
                const float v = float((p >> shift) & 0xFF);
                return uint32_t(v + (255.0f - v) * a);
            };
            p = 0xFF000000u | (ch(16) << 16) | (ch(8) << 8) | ch(0);
        }
    }
    SDL_UnlockSurface(s);
    return s;
}

// Laid out in fixed coordinates for the 64x64 picture and painted from back to front. The
// gradients run from light at the upper left to dark at the lower right.
void DrawCoin(Canvas& c, FontSet& fonts) {
    const Box all = c.Clip(0, 0, c.Width(), c.Height());
    const float cx = 32, cy = 31, r = 28;
    c.Soft(
        all, [&](float x, float y) { return SdCircle(x, y, cx + 0.5f, cy + 2, r); }, Rgba{0, 0, 0, 0.45f}, 2.5f);
    // Milled edge, face, raised inner ring.
    c.Fill(
        all, [&](float x, float y) { return SdCircle(x, y, cx, cy, r); },
        [&](float x, float y) {
            // The diagonal offset gives 0.5 at the centre. The upper left and lower right rims
            // fall just outside 0..1 and are clamped to the pure end colours.
            return Mix(Hex(0xFFE58A), Hex(0xB46F10), Clamp01(((x - cx) + (y - cy)) / (2.4f * r) + 0.5f));
        });
    // A radius 3.5 smaller leaves the first disc showing as the milled edge.
    c.Fill(
        all, [&](float x, float y) { return SdCircle(x, y, cx, cy, r - 3.5f); },
        [&](float x, float y) {
            return Mix(Hex(0xF9C846), Hex(0xD08E1A), Clamp01(((x - cx) + (y - cy)) / (2 * r) + 0.5f));
        });
    c.FillSolid(
        all, [&](float x, float y) { return std::fabs(SdCircle(x, y, cx, cy, r - 7)) - 0.9f; }, Hex(0xFFF0B0, 0.8f));
    // A dark copy of the ring, moved 0.6 pixels down and right, gives the light one its raised
    // look.
    c.FillSolid(
        all, [&](float x, float y) { return std::fabs(SdCircle(x, y, cx + 0.6f, cy + 0.6f, r - 7)) - 0.7f; },
        Hex(0x9A5C0C, 0.5f));
    // Embossed spade: dark offset below, light above.
    TTF_Font* f = fonts.Get(72, FontFace::Sans);
    // The last glyph is slightly smaller and lower than the pale one, which therefore shows as a
    // lit edge around it.
    c.GlyphFit(f, SuitGlyph('K'), cx + 1, cy + 1.5f, 24, Hex(0x8A520A, 0.8f));
    c.GlyphFit(f, SuitGlyph('K'), cx, cy, 24, Hex(0xFFF3C4));
    c.GlyphFit(f, SuitGlyph('K'), cx, cy + 0.8f, 22, Hex(0xF0B53A));
    // Shine.
    c.Soft(
        all, [&](float x, float y) { return SdEllipse(x, y, cx - 9, cy - 12, 9, 4); }, Rgba{1, 1, 1, 0.35f}, 3);
}

// Paints the stack from the bottom up, at heights 47, 35 and 23, so each chip covers part of the
// one below: blue, then green, then red on top.
void DrawChips(Canvas& c) {
    const Box all = c.Clip(0, 0, c.Width(), c.Height());
    const Rgba colors[3] = {Hex(0x2F6FD6), Hex(0x2E9E4C), Hex(0xD93B3B)};
    const float cx = 36, rx = 27, ry = 10, depth = 7;
    for (int i = 0; i < 3; ++i) {
        const float cy = 47 - i * 12.0f;
        const Rgba col = colors[i];
        // The minimum of two distances is the union of their shapes: a box for the straight wall
        // and an ellipse for its curved lower edge.
        auto sideSdf = [&](float x, float y) {
            const float e1 = SdEllipse(x, y, cx, cy + depth, rx, ry);
            const float box = std::max(std::fabs(x - cx) - rx, std::fabs(y - (cy + depth / 2)) - depth / 2);
            return std::min(e1, box);
        };
        c.Soft(
            all, [&](float x, float y) { return SdEllipse(x, y, cx, cy + depth + 2, rx, ry); }, Rgba{0, 0, 0, 0.35f},
            2.5f);
        c.Fill(all, sideSdf, [&](float x, float) {
            // The arcsine turns x into an angle around the chip, so the stripes crowd together
            // towards the sides. The clamp avoids NaN for points just beyond the wall.
            const float a = std::asin(std::clamp((x - cx) / rx, -1.0f, 1.0f));
            // The angle covers seven stripe periods, -3.5 to 3.5. Adding 10.25 keeps fmod's input
            // positive and puts a white stripe at the middle, where the fraction is 0.25.
            const float band = std::fmod(a / (kPi / 7) + 10.25f, 1.0f);
            Rgba side = Darken(col, 0.35f);
            if (band < 0.38f) side = Hex(0xF2F2F2);
            return Darken(side, 0.25f * std::fabs((x - cx) / rx));
        });
        c.Fill(
            all, [&](float x, float y) { return SdEllipse(x, y, cx, cy, rx, ry); },
            [&](float x, float y) {
                // Edge spots around the rim of the top face.
                const float ang = std::atan2((y - cy) / ry, (x - cx) / rx);
                // Distance scaled by the ellipse's radii: 0 at the centre, 1 on the rim.
                const float rr = Len((x - cx) / rx, (y - cy) / ry);
                Rgba top = Lighten(col, 0.12f);
                // A full turn divides into eight periods, each with a spot over 45 percent of it.
                // The added 8.25 keeps fmod's input positive.
                if (rr > 0.72f && std::fmod(ang / (kPi / 4) + 8.25f, 1.0f) < 0.45f) top = Hex(0xF6F6F6);
                if (rr < 0.52f) top = Lighten(col, 0.22f);
                return top;
            });
        // Outlines the same 0.52 ellipse at which the lighter centre begins.
        c.FillSolid(
            all, [&](float x, float y) { return std::fabs(SdEllipse(x, y, cx, cy, rx * 0.52f, ry * 0.52f)) - 0.7f; },
            Hex(0xFFFFFF, 0.6f));
    }
}

// Paints shadow, ivory-to-gold disc, dark ring and letter in that order, in fixed coordinates for
// a 48x48 canvas.
void DrawDealer(Canvas& c, FontSet& fonts) {
    const Box all = c.Clip(0, 0, c.Width(), c.Height());
    const float cx = 24, cy = 23, r = 20;
    c.Soft(
        all, [&](float x, float y) { return SdCircle(x, y, cx, cy + 1.5f, r); }, Rgba{0, 0, 0, 0.5f}, 2.5f);
    c.Fill(
        all, [&](float x, float y) { return SdCircle(x, y, cx, cy, r); },
        [&](float, float y) { return Mix(Hex(0xFFF4D0), Hex(0xE2C27A), Clamp01((y - 4) / 40)); });
    c.FillSolid(
        all, [&](float x, float y) { return std::fabs(SdCircle(x, y, cx, cy, r - 3)) - 1.1f; }, pal::kGoldDark);
    c.GlyphFit(fonts.Get(48, FontFace::SansBold), "D", cx, cy, 19, pal::kInkDark);
}

void DrawRedBadge(Canvas& c) {
    const Box all = c.Clip(0, 0, c.Width(), c.Height());
    const float cx = 22, cy = 21, r = 18;
    c.Soft(
        all, [&](float x, float y) { return SdCircle(x, y, cx, cy + 1.5f, r + 1); }, Rgba{0, 0, 0, 0.45f}, 2.5f);
    // This white disc is 1.8 pixels larger than the red one painted over it, which leaves a white
    // border.
    c.FillSolid(
        all, [&](float x, float y) { return SdCircle(x, y, cx, cy, r + 1.8f); }, Hex(0xFFFFFF));
    c.Fill(
        all, [&](float x, float y) { return SdCircle(x, y, cx, cy, r); },
        [&](float, float y) { return Mix(Hex(0xFF6B5E), Hex(0xC8102E), Clamp01((y - 4) / 36)); });
    c.Soft(
        all, [&](float x, float y) { return SdEllipse(x, y, cx, cy - 9, 10, 4); }, Rgba{1, 1, 1, 0.28f}, 2.5f);
}

// Only the colours depend on the name; anything other than gold, silver or bronze, including
// "plain", takes the slate set.
void DrawMedal(Canvas& c, std::string_view metal) {
    struct Metal {
        uint32_t light, dark, rim;
    };
    const Metal m = metal == "gold"     ? Metal{0xFFE78A, 0xE0A21E, 0x9A6210}
                    : metal == "silver" ? Metal{0xF4F7FB, 0xAEB8C6, 0x6C7686}
                    : metal == "bronze" ? Metal{0xF6C08A, 0xC07236, 0x7A4216}
                                        : Metal{0x56637E, 0x2C3650, 0x1A2134};
    const Box all = c.Clip(0, 0, c.Width(), c.Height());
    const float cx = 24, cy = 23, r = 20;
    c.Soft(
        all, [&](float x, float y) { return SdCircle(x, y, cx, cy + 1.5f, r); }, Rgba{0, 0, 0, 0.5f}, 2.5f);
    // The whole disc is filled with the rim colour, and the face painted next covers all but its
    // outer 2.2 pixels.
    c.FillSolid(
        all, [&](float x, float y) { return SdCircle(x, y, cx, cy, r); }, Hex(m.rim));
    c.Fill(
        all, [&](float x, float y) { return SdCircle(x, y, cx, cy, r - 2.2f); },
        [&](float, float y) { return Mix(Hex(m.light), Hex(m.dark), Clamp01((y - 5) / 36)); });
    c.FillSolid(
        all, [&](float x, float y) { return std::fabs(SdCircle(x, y, cx, cy, r - 5)) - 0.8f; }, Hex(m.light, 0.6f));
    c.Soft(
        all, [&](float x, float y) { return SdEllipse(x, y, cx, cy - 10, 10, 4); }, Rgba{1, 1, 1, 0.3f}, 2.5f);
}

// The disc uses only white and light grey, so a tint colours it while its shading remains.
void DrawDot(Canvas& c) {
    const Box all = c.Clip(0, 0, c.Width(), c.Height());
    const float cx = 12, cy = 12, r = 8;
    c.Soft(
        all, [&](float x, float y) { return SdCircle(x, y, cx, cy + 1, r); }, Rgba{0, 0, 0, 0.45f}, 2);
    c.Fill(
        all, [&](float x, float y) { return SdCircle(x, y, cx, cy, r); },
        [&](float, float y) {
            return Mix(Rgba{1, 1, 1, 1}, Rgba{0.82f, 0.82f, 0.82f, 1}, Clamp01((y - 4) / 16));
        });
    c.Soft(
        all, [&](float x, float y) { return SdEllipse(x, y, cx, cy - 3.5f, 4, 2); }, Rgba{1, 1, 1, 0.6f}, 1.5f);
}

void DrawSpadeBadge(Canvas& c, FontSet& fonts) {
    // Drawn large: the badge lands at five times its size before it settles.
    const Box all = c.Clip(0, 0, c.Width(), c.Height());
    // Lengths below are in units of a 112-wide design. On the 256-pixel canvas one unit is about
    // 2.29 pixels.
    const float k = c.Width() / 112.0f;
    const float cx = 56 * k, cy = 55 * k, r = 46 * k;
    c.Soft(
        all, [&](float x, float y) { return SdCircle(x, y, cx, cy, r + 4 * k); }, Hex(0xFFD45A, 0.55f), 7 * k);
    c.Fill(
        all, [&](float x, float y) { return SdCircle(x, y, cx, cy, r); },
        [&](float x, float y) {
            return Mix(pal::kGoldLight, pal::kGoldDark, Clamp01(((x - cx) + (y - cy)) / (2.2f * r) + 0.5f));
        });
    // Five units smaller than the gold disc, leaving a gold rim about 11 pixels wide.
    c.Fill(
        all, [&](float x, float y) { return SdCircle(x, y, cx, cy, r - 5 * k); },
        [&](float, float y) { return Mix(Hex(0x2A3552), Hex(0x0E1424), Clamp01((y - 14 * k) / (84 * k))); });
    TTF_Font* f = fonts.Get(int(80 * k), FontFace::Sans);
    // The spade in two halves pulled apart along a jagged crack.
    Canvas spade(c.Width(), c.Height());
    // Drawn on its own canvas so the loop below can sample its alpha at shifted positions. Its
    // colour is not used.
    spade.GlyphFit(f, SuitGlyph('K'), cx, cy + 1 * k, 54 * k, Hex(0xF4F6FB));
    // Six x, y points relative to the centre, from top to bottom. Their y values must keep rising,
    // since crackSide divides by the height of each segment.
    std::vector<float> crack = {-4, -30, 4, -14, -5, -2, 5, 10, -2, 22, 2, 34};
    for (size_t i = 0; i < crack.size(); i += 2) {
        crack[i] = cx + crack[i] * k;
        crack[i + 1] = cy + crack[i + 1] * k;
    }
    // Distance to the nearest of the five segments between those points.
    auto crackDist = [&](float x, float y) {
        float d = 1e9f;
        for (size_t i = 0; i + 3 < crack.size(); i += 2)
            d = std::min(d, SdSegment(x, y, crack[i], crack[i + 1], crack[i + 2], crack[i + 3]));
        return d;
    };
    auto crackSide = [&](float x, float y) {
        // Which side of the crack a point is on: compare with the crack's x at that height.
        for (size_t i = 0; i + 3 < crack.size(); i += 2) {
            const float y0 = crack[i + 1], y1 = crack[i + 3];
            if (y >= y0 && y <= y1) {
                const float t = (y - y0) / (y1 - y0);
                return x < crack[i] + (crack[i + 2] - crack[i]) * t ? -1.0f : 1.0f;
            }
        }
        // Above and below the crack's ends the vertical centre line separates the halves.
        return x < cx ? -1.0f : 1.0f;
    };
    const Box near = c.Clip(cx - 36 * k, cy - 36 * k, cx + 36 * k, cy + 36 * k);
    for (int y = near.y0; y < near.y1; ++y)
        for (int x = near.x0; x < near.x1; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            const float side = crackSide(px, py);
            // Each half leans out a little.
            const int sx = int(std::lround(px - side * 2.5f * k - 0.5f));
            // The right half also drops by one unit while the left rises by one. The 0.5 turns the
            // pixel centre back into an index.
            const int sy = int(std::lround(py - 0.5f + (side > 0 ? -1.0f : 1.0f) * k));
            if (sx < 0 || sy < 0 || sx >= c.Width() || sy >= c.Height()) continue;
            float a = spade.AlphaAt(sx, sy);
            if (a <= 0) continue;
            // Clears the spade within 1.2 units of the crack and brings it back to full strength
            // at 2.6, which gives the gap soft edges.
            a *= SmoothStep(1.2f * k, 2.6f * k, crackDist(px, py));
            if (a <= 0) continue;
            const float shade = Clamp01((py - (cy - 28 * k)) / (60 * k));
            c.Blend(x, y, Mix(Hex(0xFFFFFF), Hex(0xB8C2D8), shade), a);
        }
    // Painted last, over the join between the gold rim and the dark face.
    c.FillSolid(
        all, [&](float x, float y) { return std::fabs(SdCircle(x, y, cx, cy, r - 5 * k)) - 0.8f * k; },
        Hex(0x6B4A12, 0.8f));
}

void DrawGlow(Canvas& c) {
    const float cx = c.Width() / 2.0f, cy = c.Height() / 2.0f, r = cx;
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x) {
            const float t = Clamp01(Len(x + 0.5f - cx, y + 0.5f - cy) / r);
            // Alpha falls from 1 at the centre to 0 at the radius, faster than a straight line:
            // half way out it is 0.25 * 0.75, about 0.19.
            const float a = (1 - t) * (1 - t) * (1 - t * 0.5f);
            c.Set(x, y, Rgba{1, 1, 1, a});
        }
}

void DrawGlowRing(Canvas& c) {
    const float cx = c.Width() / 2.0f, cy = c.Height() / 2.0f;
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x) {
            const float d = Len(x + 0.5f - cx, y + 0.5f - cy) - 72;
            // The glow peaks at radius 72 and is narrower inside the ring than outside, so it
            // fades mostly outwards.
            const float w = d < 0 ? 6.0f : 14.0f;
            const float a = std::exp(-(d * d) / (2 * w * w));
            // The factor 1.1 with the clamp gives the ring a thin band at full strength instead of
            // a single peak line.
            c.Set(x, y, Rgba{1, 1, 1, Clamp01(a * 1.1f)});
        }
}

void DrawSpinner(Canvas& c) {
    const float cx = 32, cy = 32, r = 24, th = 3.4f;
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x) {
            const float px = x + 0.5f - cx, py = y + 0.5f - cy;
            // Negative inside a band 6.8 pixels wide, since th is half the thickness.
            const float d = std::fabs(Len(px, py) - r) - th;
            if (d >= 0.5f) continue;
            // Angle from the head (top) going backwards around the ring.
            float ang = std::atan2(px, -py);
            // The angle is 0 at the top and grows clockwise. Wrapping the negative left side gives
            // one run from 0 to a full turn, so the fade has a single jump, at the top.
            if (ang < 0) ang += 2 * kPi;
            const float fade = 1 - ang / (2 * kPi);
            // Squaring the fade thins the tail quickly: alpha is 1 at the head, about 0.36 half
            // way round and 0.15 at the end.
            c.Blend(x, y, Rgba{1, 1, 1, 0.15f + 0.85f * fade * fade}, 0.5f - d);
        }
    const Box all = c.Clip(0, 0, 64, 64);
    // A round white cap over the top, where the brightest and faintest ends of the ring meet.
    c.FillSolid(
        all, [&](float x, float y) { return SdCircle(x, y, cx, cy - r, th + 0.6f); }, Rgba{1, 1, 1, 1});
}

// Builds ten corners, 36 degrees apart, that alternate between the outer and inner radius, then
// fills the polygon with a top-to-bottom gradient.
void FillStar(Canvas& c, float cx, float cy, float outer, float inner, Rgba top, Rgba bottom) {
    std::vector<float> pts;
    for (int i = 0; i < 10; ++i) {
        // Starts at -90 degrees, which points up because y grows downwards.
        const float a = -kPi / 2 + i * kPi / 5;
        const float rr = (i % 2 == 0) ? outer : inner;
        pts.push_back(cx + rr * std::cos(a));
        pts.push_back(cy + rr * std::sin(a));
    }
    // The 2-pixel margin leaves room for the 1.2 pixels by which the fill grows the outline.
    const Box b = c.Clip(cx - outer - 2, cy - outer - 2, cx + outer + 2, cy + outer + 2);
    // Slightly rounded points read softer at small sizes.
    c.Fill(
        b, [&](float x, float y) { return SdPolygon(x, y, pts) - 1.2f; },
        [&](float, float y) { return Mix(top, bottom, Clamp01((y - (cy - outer)) / (2 * outer))); });
}

void DrawStar(Canvas& c) {
    const Box all = c.Clip(0, 0, 64, 64);
    std::vector<float> pts;
    c.Soft(
        all, [&](float x, float y) { return SdCircle(x, y, 32, 35, 22); }, Rgba{0, 0, 0, 0.25f}, 6);
    // A larger brown star goes down first and shows as a border around the gold one.
    FillStar(c, 32, 33, 29, 12.5f, Hex(0x9A5A08), Hex(0x7A4606));
    FillStar(c, 32, 33, 26, 11, pal::kGoldLight, Hex(0xE89A1C));
    // Highlight on the upper facets.
    FillStar(c, 31, 30, 12, 5.5f, Hex(0xFFF6CF, 0.6f), Hex(0xFFE07A, 0.0f));
}

// Paints from back to front: shadow, gold rim, coloured sectors, bulbs and hub. Coordinates are
// fixed for the 520x520 picture.
void DrawWheel(Canvas& c, FontSet& fonts) {
    const Box all = c.Clip(0, 0, c.Width(), c.Height());
    const float cx = 260, cy = 260, R = 250;
    const Rgba colors[6] = {Hex(0xE84A5F), Hex(0xF5B83D), Hex(0x3E8EDE), Hex(0x43B581), Hex(0x9B59D0), Hex(0xF57C3B)};
    c.Soft(
        all, [&](float x, float y) { return SdCircle(x, y, cx, cy + 4, R); }, Rgba{0, 0, 0, 0.5f}, 6);
    // Gold rim.
    c.Fill(
        all, [&](float x, float y) { return SdCircle(x, y, cx, cy, R); },
        [&](float x, float y) {
            return Mix(pal::kGoldLight, pal::kGoldDark, Clamp01(((x - cx) + (y - cy)) / (2.2f * R) + 0.5f));
        });
    const float inner = R - 22;
    c.Fill(
        all, [&](float x, float y) { return SdCircle(x, y, cx, cy, inner); },
        [&](float x, float y) {
            const float dx = x - cx, dy = y - cy;
            // Sector 0 is centred at the top; sectors run clockwise.
            float ang = std::atan2(dx, -dy) + kPi / 12;
            // Puts the angle in 0..2 pi so that the sector number cannot be negative. Straight up
            // is 15 degrees after the shift, the middle of sector 0; straight right is 105, the
            // middle of sector 3.
            if (ang < 0) ang += 2 * kPi;
            // The remainder keeps an angle that rounds up to a full turn in sector 0.
            const int sector = int(ang / (kPi / 6)) % 12;
            const float within = std::fmod(ang, kPi / 6) / (kPi / 6);
            const float rr = Len(dx, dy) / inner;
            // Six colours serve twelve sectors, so opposite sectors match.
            Rgba col = colors[sector % 6];
            col = Mix(Lighten(col, 0.18f), Darken(col, 0.18f), rr);
            // White divider lines.
            const float edgePx = std::min(within, 1 - within) * (kPi / 6) * Len(dx, dy);
            // edgePx is an arc length in pixels, not an angle, so the dividers keep the same width
            // from hub to rim.
            if (edgePx < 2.0f) col = Mix(Hex(0xFFFFFF), col, SmoothStep(0.8f, 2.0f, edgePx));
            return col;
        });
    c.FillSolid(
        all, [&](float x, float y) { return std::fabs(SdCircle(x, y, cx, cy, inner)) - 1.5f; }, Hex(0x8A560E));
    // Bulbs around the rim.
    for (int i = 0; i < 24; ++i) {
        // Bulbs stand 15 degrees apart starting at the top, so they fall alternately on sector
        // centres and dividers. Radius 239 is the middle of the 22-pixel rim.
        const float a = i * kPi / 12;
        const float bx = cx + (R - 11) * std::sin(a), by = cy - (R - 11) * std::cos(a);
        // Limits the work to a small square around each bulb instead of the whole wheel 24 times.
        const Box near = c.Clip(bx - 10, by - 10, bx + 10, by + 10);
        c.Soft(
            near, [&](float x, float y) { return SdCircle(x, y, bx, by, 4); }, Hex(0xFFF7D6, 0.9f), 3.5f);
        c.FillSolid(
            near, [&](float x, float y) { return SdCircle(x, y, bx, by, 3.4f); }, Hex(0xFFFFFF));
    }
    // Hub.
    c.Soft(
        all, [&](float x, float y) { return SdCircle(x, y, cx, cy + 3, 46); }, Rgba{0, 0, 0, 0.45f}, 5);
    // The hub covers the point where the sectors and their dividers run together.
    c.Fill(
        all, [&](float x, float y) { return SdCircle(x, y, cx, cy, 46); },
        [&](float, float y) { return Mix(pal::kGoldLight, pal::kGoldDark, Clamp01((y - (cy - 46)) / 92)); });
    c.Fill(
        all, [&](float x, float y) { return SdCircle(x, y, cx, cy, 38); },
        [&](float, float y) { return Mix(Hex(0x2A3552), Hex(0x10182C), Clamp01((y - (cy - 38)) / 76)); });
    c.GlyphFit(fonts.Get(96, FontFace::Sans), SuitGlyph('K'), cx, cy, 40, pal::kGoldLight);
}

void DrawWheelPointer(Canvas& c) {
    const Box all = c.Clip(0, 0, c.Width(), c.Height());
    // A rounded head with a tip pointing down.
    const std::vector<float> tri = {12, 30, 52, 30, 32, 76};
    // The union of a disc and a triangle. The triangle's upper corners lie inside the disc, so the
    // outline shows only its sides running to the tip at (32, 76).
    auto shape = [&](float x, float y) { return std::min(SdCircle(x, y, 32, 28, 22), SdPolygon(x, y, tri)); };
    // Sampling the shape 3 pixels higher moves its shadow 3 pixels down.
    c.Soft(
        all, [&](float x, float y) { return shape(x, y - 3); }, Rgba{0, 0, 0, 0.45f}, 3);
    c.Fill(all, shape, [](float x, float y) {
        return Mix(pal::kGoldLight, pal::kGoldDark, Clamp01((x - 10) / 60 + (y - 6) / 120));
    });
    c.Fill(
        all, [&](float x, float y) { return SdCircle(x, y, 32, 28, 10); },
        [](float, float y) { return Mix(Hex(0xE84A5F), Hex(0x9C1B2E), Clamp01((y - 18) / 20)); });
}

}  // namespace spades::render
