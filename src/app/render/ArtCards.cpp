// Card faces, the back and the suit icons.
#include <array>
#include <string>

#include "app/render/ArtDraw.h"

namespace spades::render {

namespace {

// Paints playing cards as 150 by 210 pixel pictures: blank, face and back, plus a highlight frame
// and single suit icons. Faces and backs start with DrawBody, which copies a body painted once,
// and then add their layers on top. DrawCardFace puts the corner index on and chooses pips, a
// court frame or an ace by value. The style picks one of two layout tables and the ink colours, so
// index, pips and court parts agree with each other.
constexpr float kW = 150, kH = 210;
// The card body inside the picture; the margin holds the shadow.
constexpr float kCx = 75, kCy = 104, kHw = 72, kHh = 102, kRadius = 11;

float BodySdf(float x, float y) { return SdRoundRect(x, y, kCx, kCy, kHw, kHh, kRadius); }

void PaintBody(Canvas& c) {
    const Box all = c.Clip(0, 0, kW, kH);
    // The shadow goes first and 1.6 lower, so the body hides all but its edge. The body spans y 2
    // to 206, which leaves 4 pixels below it for the blur and 2 above.
    c.Soft(
        all, [](float x, float y) { return SdRoundRect(x, y, kCx, kCy + 1.6f, kHw - 0.5f, kHh - 0.5f, kRadius); },
        Rgba{0, 0, 0, 0.42f}, 2.2f);
    // Border: a darker body, the ivory face 1.2 px inside.
    c.FillSolid(all, BodySdf, Hex(0x9C9484));
    // Adding 1.2 to a distance shrinks the shape by that much, which leaves a thin rim of the
    // darker body visible.
    c.Fill(
        all, [](float x, float y) { return BodySdf(x, y) + 1.2f; },
        [](float, float y) { return Mix(pal::kIvoryTop, pal::kIvoryBottom, Clamp01((y - 4) / 200)); });
}

// Every face starts from the same body; paint it once.
void DrawBody(Canvas& c) {
    // The lambda runs on the first call only; later calls reuse the finished picture.
    static const Canvas body = [] {
        Canvas t{int(kW), int(kH)};
        PaintBody(t);
        return t;
    }();
    // This replaces what c held, so it has to come before any other drawing on the card.
    c = body;
}

const char* RankText(int value) {
    // Indexed directly by value. Slots 0 and 1 are fillers that the range check below never lets
    // through.
    static const std::array<const char*, 15> names = {"",  "",  "2",  "3", "4", "5", "6", "7",
                                                      "8", "9", "10", "J", "Q", "K", "A"};
    return (value >= 2 && value <= 14) ? names[size_t(value)] : "?";
}

// Pip centres of the number cards in a 3-column grid; rows run 0 (top) to 1.
struct Pip {
    // col is a whole number from 0 to 2 kept as a float; DrawCardFace converts it to an index into
    // pipColumns.
    float col, row;
};

// Gives the pips for 2 to 10. Other values give an empty list, so such a card gets no pips.
std::vector<Pip> PipLayout(int value) {
    const float L = 0, C = 1, R = 2;
    switch (value) {
        case 2: return {{C, 0}, {C, 1}};
        case 3: return {{C, 0}, {C, 0.5f}, {C, 1}};
        case 4: return {{L, 0}, {R, 0}, {L, 1}, {R, 1}};
        case 5: return {{L, 0}, {R, 0}, {C, 0.5f}, {L, 1}, {R, 1}};
        case 6: return {{L, 0}, {R, 0}, {L, 0.5f}, {R, 0.5f}, {L, 1}, {R, 1}};
        case 7: return {{L, 0}, {R, 0}, {C, 0.25f}, {L, 0.5f}, {R, 0.5f}, {L, 1}, {R, 1}};
        case 8: return {{L, 0}, {R, 0}, {C, 0.25f}, {L, 0.5f}, {R, 0.5f}, {C, 0.75f}, {L, 1}, {R, 1}};
        case 9:
            return {{L, 0},        {R, 0},        {L, 1 / 3.0f}, {R, 1 / 3.0f}, {C, 0.5f},
                    {L, 2 / 3.0f}, {R, 2 / 3.0f}, {L, 1},        {R, 1}};
        case 10:
            return {{L, 0},        {R, 0},        {C, 1 / 6.0f}, {L, 1 / 3.0f}, {R, 1 / 3.0f},
                    {L, 2 / 3.0f}, {R, 2 / 3.0f}, {C, 5 / 6.0f}, {L, 1},        {R, 1}};
        // Aces and court cards are handled elsewhere and don't reach this function.
        default: return {};
    }
}

// Where the parts of a face go. The large index takes more of each corner, so the pips,
// the court frame and the ace draw narrower to stay clear of it.
struct FaceLayout {
    float indexX, rankY, rankHeight, rankWidth, suitY, suitHeight;  // the corner; rankWidth squeezes "10"
    std::array<float, 3> pipColumns;
    float pipHeight;
    float courtHalfWidth, courtFigure, courtRank, courtSuit;  // the framed middle of J, Q, K
    float aceHeight, aceSpadeHeight, aceRingInner, aceRingOuter;
};

// The named fields must stay in the order in which the struct declares them, or this doesn't
// compile. The court frame starts at x = 75 - 37 = 38, while a full-width "10" ends at 20 + 13.5 =
// 33.5.
constexpr FaceLayout kStandardFace{.indexX = 20,
                                   .rankY = 23,
                                   .rankHeight = 27,
                                   .rankWidth = 27,
                                   .suitY = 52,
                                   .suitHeight = 21,
                                   .pipColumns = {50, 75, 100},
                                   .pipHeight = 27,
                                   .courtHalfWidth = 37,
                                   .courtFigure = 34,
                                   .courtRank = 44,
                                   .courtSuit = 28,
                                   .aceHeight = 62,
                                   .aceSpadeHeight = 64,
                                   .aceRingInner = 44,
                                   .aceRingOuter = 48};
// The corner holds a rank 40 px tall over a 30 px suit, inside the 56 px strip a card of
// the fanned hand shows under the next one.
constexpr FaceLayout kLargeFace{.indexX = 26,
                                .rankY = 30,
                                .rankHeight = 40,
                                .rankWidth = 36,
                                .suitY = 71,
                                .suitHeight = 30,
                                .pipColumns = {61, 75, 89},
                                .pipHeight = 22,
                                .courtHalfWidth = 27,
                                .courtFigure = 28,
                                .courtRank = 38,
                                .courtSuit = 24,
                                .aceHeight = 50,
                                .aceSpadeHeight = 52,
                                .aceRingInner = 36,
                                .aceRingOuter = 40};

// Both tables live as long as the program, so callers may keep the reference.
const FaceLayout& LayoutOf(CardStyle style) { return style.largeIndex ? kLargeFace : kStandardFace; }

void DrawIndex(Canvas& c, FontSet& fonts, char suit, int value, CardStyle style) {
    const FaceLayout& l = LayoutOf(style);
    const Rgba ink = SuitInk(suit, style.fourColour);
    const std::string rank = RankText(value);
    TTF_Font* rankFont = fonts.Get(style.largeIndex ? 64 : 44, FontFace::SansBold);
    TTF_Font* suitFont = fonts.Get(style.largeIndex ? 56 : 40, FontFace::Sans);
    // The second pass draws the same index upside down in the opposite corner.
    for (bool flip : {false, true}) {
        auto fx = [&](float x) { return flip ? kW - x : x; };
        // The body's centre is at y = 104, not at half of kH, so the mirror is 208 - y. A rank at
        // y = 23 comes back at 185, the same distance from the centre.
        auto fy = [&](float y) { return flip ? kH - 2 - y : y; };
        // Only "10" has more than one character, so it alone gets a width limit; 0 is passed for
        // the rest.
        c.GlyphFit(rankFont, rank, fx(l.indexX), fy(l.rankY), l.rankHeight, ink, flip,
                   rank.size() > 1 ? l.rankWidth : 0.0f);
        c.GlyphFit(suitFont, SuitGlyph(suit), fx(l.indexX), fy(l.suitY), l.suitHeight, ink, flip);
    }
}

// The wash behind a court figure, light and deeper, in the hue of the suit's ink.
struct Wash {
    Rgba light, deep;
};

Wash CourtWash(char suit, bool fourColour) {
    // The four-colour cases must be tested first. After them 'S' shares the red wash with 'L',
    // which is right only for two-colour cards, and 'F' falls through to the blue-grey one.
    if (fourColour && suit == 'S') return {Hex(0xDDE8FC), Hex(0xAFC6F2)};
    if (fourColour && suit == 'F') return {Hex(0xE0F1E3), Hex(0xB9DFC1)};
    if (suit == 'L' || suit == 'S') return {Hex(0xFBE3E4), Hex(0xF4C4C8)};
    return {Hex(0xE2E8F5), Hex(0xC4D0EA)};
}

// value must be 11, 12 or 13, because it indexes the table of figures without a check.
// DrawCardFace makes sure of that.
void DrawCourt(Canvas& c, FontSet& fonts, char suit, int value, CardStyle style) {
    const FaceLayout& l = LayoutOf(style);
    const Rgba ink = SuitInk(suit, style.fourColour);
    const Wash wash = CourtWash(suit, style.fourColour);
    const Box all = c.Clip(0, 0, kW, kH);
    const float halfWidth = l.courtHalfWidth;
    auto frame = [halfWidth](float x, float y) { return SdRoundRect(x, y, kCx, kCy - 1, halfWidth, 78, 6); };
    // Gold fills the whole frame and the wash then covers all but its outer 1.5 pixels, which
    // leaves a border.
    c.FillSolid(all, frame, pal::kGoldDark);
    c.Fill(
        all, [&](float x, float y) { return frame(x, y) + 1.5f; },
        [&](float x, float y) {
            // An oval measure, 0 at the centre and about 1 at the edges. On the standard layout
            // the side edge gives 37 / 40 = 0.925, so the wash is nearly at its deep colour there.
            const float d = Len((x - kCx) / (halfWidth + 3), (y - kCy) / 80);
            return Mix(wash.light, wash.deep, Clamp01(d));
        });
    // A thin inner line for the engraved look.
    c.FillSolid(
        all, [&](float x, float y) { return std::fabs(frame(x, y) + 5) - 0.6f; }, WithAlpha(pal::kGoldDark, 0.7f));
    static const char* crowns[] = {"\u265E", "\u265B", "\u265A"};  // knight, queen, king
    TTF_Font* sym = fonts.Get(72, FontFace::Sans);
    // 11 takes entry 0, the knight, and 13 takes entry 2, the king.
    c.GlyphFit(sym, crowns[value - 11], kCx, 62, l.courtFigure, WithAlpha(ink, 0.92f));
    TTF_Font* big = fonts.Get(96, FontFace::SerifBold);
    c.GlyphFit(big, RankText(value), kCx, 108, l.courtRank, ink);
    TTF_Font* suitFont = fonts.Get(64, FontFace::Sans);
    c.GlyphFit(suitFont, SuitGlyph(suit), kCx, 152, l.courtSuit, ink);
}

}  // namespace

// Codes other than 'L', 'S' and 'F' give a spade, including the 'K' used elsewhere in these
// drawings.
const char* SuitGlyph(char suit) {
    switch (suit) {
        case 'L': return "\u2665";  // hearts
        case 'S': return "\u2666";  // diamonds
        case 'F': return "\u2663";  // clubs
        default: return "\u2660";   // spades
    }
}

// 'S' and 'F' change with the four-colour setting, while 'L' stays red and the remaining case
// stays dark. CourtWash picks matching tints, so change both together.
Rgba SuitInk(char suit, bool fourColour) {
    switch (suit) {
        case 'L': return pal::kInkRed;
        case 'S': return fourColour ? pal::kInkBlue : pal::kInkRed;
        case 'F': return fourColour ? pal::kInkGreen : pal::kInkDark;
        default: return pal::kInkDark;
    }
}

void DrawCardBlank(Canvas& c) { DrawBody(c); }

// The body must come first because it replaces the canvas content. A value outside 2 to 14 still
// gives a card, with "?" in the corners and an empty middle.
void DrawCardFace(Canvas& c, FontSet& fonts, char suit, int value, CardStyle style) {
    const FaceLayout& l = LayoutOf(style);
    DrawBody(c);
    DrawIndex(c, fonts, suit, value, style);
    const Rgba ink = SuitInk(suit, style.fourColour);
    TTF_Font* suitFont = fonts.Get(72, FontFace::Sans);
    if (value >= 11 && value <= 13) {
        DrawCourt(c, fonts, suit, value, style);
    } else if (value == 14) {
        if (suit == 'K') {
            const Box all = c.Clip(0, 0, kW, kH);
            // The ace of spades gets its traditional flourish: a ringed, larger pip.
            const float inner = l.aceRingInner, outer = l.aceRingOuter;
            c.FillSolid(
                all, [inner](float x, float y) { return std::fabs(SdCircle(x, y, kCx, kCy, inner)) - 1.2f; },
                WithAlpha(pal::kGoldDark, 0.85f));
            c.FillSolid(
                all, [outer](float x, float y) { return std::fabs(SdCircle(x, y, kCx, kCy, outer)) - 0.6f; },
                WithAlpha(pal::kGoldDark, 0.6f));
            c.GlyphFit(fonts.Get(140, FontFace::Sans), SuitGlyph(suit), kCx, kCy, l.aceSpadeHeight, ink);
        } else {
            c.GlyphFit(fonts.Get(140, FontFace::Sans), SuitGlyph(suit), kCx, kCy, l.aceHeight, ink);
        }
    } else {
        const float top = 36, bottom = 172;
        for (const Pip& p : PipLayout(value)) {
            // Columns come from the layout, 25 apart on the standard face and 14 apart on the one
            // with the large index.
            const float x = l.pipColumns[size_t(p.col)];
            // Rows map to y 36 to 172, so row 0.5 lands on 104, the centre of the body.
            const float y = top + (bottom - top) * p.row;
            // Pips below the middle are turned upside down. The limit sits just above 0.5 so that
            // the middle row stays upright.
            const bool flip = p.row > 0.51f;
            c.GlyphFit(suitFont, SuitGlyph(suit), x, y, l.pipHeight, ink, flip);
        }
    }
}

void DrawCardBack(Canvas& c, FontSet& fonts) {
    DrawBody(c);
    const Box all = c.Clip(0, 0, kW, kH);
    // The pattern area is the body shrunk by 7 on each side. Its corner radius shrinks from 11 to
    // 4, so the ivory margin keeps an even width round the corners.
    auto inner = [](float x, float y) { return SdRoundRect(x, y, kCx, kCy, kHw - 7, kHh - 7, kRadius - 4); };
    const Rgba blueTop = Hex(0x2C63C9), blueBottom = Hex(0x163A86);
    c.Fill(all, inner, [&](float x, float y) {
        Rgba base = Mix(blueTop, blueBottom, Clamp01((y - 10) / 190));
        // Diagonal lattice in a lighter blue.
        const float u = std::fmod(x + y + 400, 14.0f), v = std::fmod(x - y + 400, 14.0f);
        // Gives the distance to the nearest line of either diagonal set, both repeating every 14.
        // The 400 added above keeps x - y positive, as fmod keeps the sign of a negative input. At
        // (75, 100) u is 1 and v is 11, so line is min(1, 3) = 1.
        const float line = std::min(std::min(u, 14 - u), std::min(v, 14 - v));
        // k is 1 up to a distance of 0.6 and 0 from 1.6 on, which gives the lines soft edges.
        const float k = 1 - SmoothStep(0.6f, 1.6f, line);
        base = Mix(base, Hex(0x6E9BEA), 0.45f * k);
        // A gentle sheen from the top left.
        const float sheen = Clamp01(1 - Len(x - 30, y - 20) / 170);
        // The sheen is strongest at (30, 20) and gone 170 pixels away from it.
        return Lighten(base, 0.12f * sheen);
    });
    c.FillSolid(
        all, [&](float x, float y) { return std::fabs(inner(x, y) + 4) - 0.8f; }, Hex(0xDCE7FF, 0.75f));
    // Gold medallion with a dark spade.
    c.Soft(
        all, [](float x, float y) { return SdCircle(x, y, kCx, kCy + 1.5f, 30); }, Rgba{0, 0, 0, 0.45f}, 3);
    // Gold of radius 30 lies under a dark disc of radius 25, so a gold rim 5 wide remains around
    // the spade.
    c.Fill(
        all, [](float x, float y) { return SdCircle(x, y, kCx, kCy, 30); },
        [](float, float y) { return Mix(pal::kGoldLight, pal::kGoldDark, Clamp01((y - 76) / 56)); });
    c.Fill(
        all, [](float x, float y) { return SdCircle(x, y, kCx, kCy, 25); },
        [](float, float y) { return Mix(Hex(0x243C74), Hex(0x10214A), Clamp01((y - 80) / 50)); });
    c.GlyphFit(fonts.Get(80, FontFace::Sans), SuitGlyph('K'), kCx, kCy - 0.5f, 30, pal::kGoldLight);
}

void DrawCardHighlight(Canvas& c) {
    const Box all = c.Clip(0, 0, c.Width(), c.Height());
    // Size comes from the canvas, not from the card constants, so this picture may be larger than
    // a card.
    const float cx = c.Width() / 2.0f, cy = c.Height() / 2.0f;
    // The 12 pixels on each side leave room for the glow. The canvas must be more than 24 pixels
    // in both directions, or these half sizes are not positive.
    const float hw = cx - 12, hh = cy - 12;
    // Only an outline is drawn, first blurred and then as a sharp line on top, so the middle stays
    // unpainted.
    c.Soft(
        all, [&](float x, float y) { return std::fabs(SdRoundRect(x, y, cx, cy, hw, hh, 13)) - 2; },
        WithAlpha(pal::kGoldLight, 0.95f), 6);
    c.FillSolid(
        all, [&](float x, float y) { return std::fabs(SdRoundRect(x, y, cx, cy, hw, hh, 13)) - 1.2f; }, Hex(0xFFF2B8));
}

void DrawSuitIcon(Canvas& c, FontSet& fonts, char suit) {
    // Centre 32 and height 52 suit a picture of 64 by 64, with 6 pixels free above and below. No
    // card body is painted underneath.
    c.GlyphFit(fonts.Get(96, FontFace::Sans), SuitGlyph(suit), 32, 32, 52, SuitInk(suit));
}

}  // namespace spades::render
