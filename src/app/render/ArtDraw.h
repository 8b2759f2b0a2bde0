#pragma once
// Drawing routines behind ArtLibrary, one group per file; each paints a whole
// picture onto a canvas of the catalogue's size.
#include <string_view>

#include "app/render/Fonts.h"
#include "app/render/Painter.h"

struct SDL_Surface;

namespace spades::render {

// The shared palette, so every picture speaks the same colours.
namespace pal {
inline const Rgba kInkDark = Hex(0x1B2030);
inline const Rgba kInkRed = Hex(0xD3213A);
// The four-colour deck's diamonds and clubs: as dark on the ivory as the red, and far
// enough from it and from each other to tell apart at a glance.
inline const Rgba kInkBlue = Hex(0x1957C8);
inline const Rgba kInkGreen = Hex(0x14803A);
inline const Rgba kIvoryTop = Hex(0xFFFFFF);
inline const Rgba kIvoryBottom = Hex(0xF2EEE4);
inline const Rgba kGoldLight = Hex(0xFFE07A);
inline const Rgba kGold = Hex(0xF2B535);
inline const Rgba kGoldDark = Hex(0xA86A12);
inline const Rgba kNavy = Hex(0x18233A);
}  // namespace pal

// How a card face is drawn: the tail of its key ("/4", "/L", "/4L"); none is the standard face.
struct CardStyle {
    bool fourColour = false;  // diamonds blue, clubs green
    bool largeIndex = false;  // bigger corner rank and suit, the middle drawn narrower to make room
};

// suit letter L/S/F/K -> glyph and ink colour.
const char* SuitGlyph(char suit);
Rgba SuitInk(char suit, bool fourColour = false);

void DrawCardFace(Canvas& c, FontSet& fonts, char suit, int value, CardStyle style = {});
void DrawCardBlank(Canvas& c);
void DrawCardBack(Canvas& c, FontSet& fonts);
void DrawCardHighlight(Canvas& c);
void DrawSuitIcon(Canvas& c, FontSet& fonts, char suit);

// The felt is drawn straight into a surface: it is large and opaque.
SDL_Surface* DrawFeltSurface(int index, FontSet& fonts);
void DrawCoin(Canvas& c, FontSet& fonts);
void DrawChips(Canvas& c);
void DrawDealer(Canvas& c, FontSet& fonts);
void DrawRedBadge(Canvas& c);
void DrawMedal(Canvas& c, std::string_view metal);
void DrawDot(Canvas& c);
void DrawSpadeBadge(Canvas& c, FontSet& fonts);
void DrawGlow(Canvas& c);
void DrawGlowRing(Canvas& c);
void DrawSpinner(Canvas& c);
void DrawStar(Canvas& c);
void DrawWheel(Canvas& c, FontSet& fonts);
void DrawWheelPointer(Canvas& c);

void DrawAvatar(Canvas& c, FontSet& fonts, int index);
void DrawDefaultProfile(Canvas& c);
void DrawGameIcon(Canvas& c, FontSet& fonts);

void DrawButton(Canvas& c, std::string_view style);
void DrawRoundButton(Canvas& c);
void DrawPanel(Canvas& c, std::string_view style);
void DrawBar(Canvas& c, bool fill);
// Returns false for an icon name it does not know.
bool DrawIcon(Canvas& c, FontSet& fonts, std::string_view name);

// Helpers shared by the groups.
void FillStar(Canvas& c, float cx, float cy, float outer, float inner, Rgba top, Rgba bottom);

}  // namespace spades::render
