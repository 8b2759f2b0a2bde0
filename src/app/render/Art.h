#pragma once
// The game's generated pictures: drawn on first use from code, no files shipped.
// Every key below resolves to a picture; sizes are native pixels, and drawing a
// picture at its native size in canvas units gives one texel per pixel at 1280x720.
// Pictures with a slice are 9-slice panels (set Image::sliced): the border keeps its
// size and the middle stretches; Image::sliceBorder > 0 scales the borders so the
// widest is that many layout units (a smaller button, a thinner pill).
//
// Cards (150x210, rounded, thin border, soft shadow inside the picture):
//   card/<suit>-<value>  the face; suit L hearts, S diamonds (red text), F clubs,
//                        K spades (dark text); value 2..14 (11 J, 12 Q, 13 K, 14 A)
//   card/<suit>-<value>/4, /L, /4L  the same face in the four-colour deck (diamonds
//                        blue, clubs green), with the large corner index, or both; these
//                        are not in the catalogue, Find gives them the plain face's entry
//   card/back            the back: blue lattice, gold spade emblem
//   card/face            a blank face (ivory, border) for a face built from parts
//   card/highlight       a soft gold outline for a card (170x230: a card plus 10 each side)
//   suit/L, suit/S, suit/F, suit/K   the suit glyph alone in its card colour (64x64)
// Table:
//   felt/0 .. felt/3     table cloths 1280x720: green, blue, burgundy, purple; the
//                        felt oval with vignette, grain and a faint spade emblem in the
//                        middle, a padded leather rail, a dark room around
//   coin                 gold coin with a spade (64x64)
//   chips                a stack of three casino chips (72x64)
//   badge/dealer         gold "D" disc (48x48)
//   badge/red            red round count badge (44x44; white text goes on top)
//   badge/spade          the broken-spades badge: cracked spade on a dark gold-rimmed disc
//                        (256x256, drawn big for its landing at five times its size)
//   badge/gold, badge/silver, badge/bronze  rank medals for the first three places, a
//                        number goes on top; badge/plain the same disc in slate (48x48)
//   dot                  a round page dot with a soft rim, to tint (24x24)
//   glow                 soft white radial glow to tint (256x256)
//   glow/ring            soft white ring around a seat picture, to tint (200x200)
//   spinner              busy ring with a fading tail, spin it (64x64)
//   solid                white square to tint and stretch (8x8)
//   star                 gold star (64x64)
//   wheel                the daily wheel: 12 sectors, sector 0 centred at the top,
//                        then clockwise; labels go on top (520x520)
//   wheel/pointer        the wheel's gold pointer, tip down (64x80)
// People:
//   avatar/0 .. avatar/11  round character pictures (128x128); 11 is the crowned one
//                          the robots never get
//   profile/default      the default profile picture: a grey silhouette (128x128)
//   icon/game            the game icon: a spade on a green rounded tile (256x256)
// Buttons and panels (9-slice):
//   button/green, button/blue, button/red, button/gold, button/grey
//                        rounded, gradient, bevel (240x84, slice 36)
//   button/round         a round blue button for icons (84x84)
//   panel/dark           dark translucent panel, thin light border (128x128, slice 40)
//   panel/deep           the same panel opaque, for panels over cards (128x128, slice 40)
//   panel/frame          the outline of panel/dark alone, white to tint (128x128, slice 40)
//   panel/light          ivory popup panel with a gold border (128x128, slice 40)
//   panel/seat           a seat's panel behind picture, name and chips (200x96, slice 40)
//   panel/seat2          the same in the second colour (partner-less Solo seats)
//   panel/bubble         bid announcement bubble, tail at the bottom left (120x90, slice 34/30/34/46)
//   panel/pill           dark pill for chip and point counters (96x44, slice 22)
//   panel/ribbon         gold title ribbon with folded ends (420x84, slice 96/0/96/0)
//   bar/back, bar/fill   progress bar track and fill (200x28, slice 14); use a
//                        horizontal fill amount on bar/fill
// Icons (64x64, white with a soft shadow, tint them):
//   icon/back icon/info icon/settings icon/score icon/close icon/sound icon/mute
//   icon/lock icon/check icon/plus icon/gift icon/video icon/trophy icon/share
//   icon/timer icon/user icon/pencil icon/vibrate
// Files:
//   file:/abs/path.png   an image file, decoded once; on failure the default picture
// Anything else draws a magenta square and logs once.
#include <string>
#include <string_view>
#include <vector>

struct SDL_Surface;

namespace spades {

class FontSet;

struct SpriteSlice {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool Any() const { return left || top || right || bottom; }
};

struct ArtEntry {
    std::string key;
    int width = 0, height = 0;
    SpriteSlice slice;
};

class ArtLibrary {
public:
    explicit ArtLibrary(FontSet& fonts) : fonts_(fonts) {}

    // Every generated key, in catalogue order.
    static const std::vector<ArtEntry>& Catalogue();
    // The entry of a key (a styled card face: its plain face's), or nullptr for a key not
    // in the catalogue.
    static const ArtEntry* Find(std::string_view key);

    // Draws the picture of a catalogue key as a new ARGB surface (caller frees);
    // nullptr for a key not in the catalogue.
    SDL_Surface* Draw(std::string_view key) const;
    // The game icon drawn afresh at size x size pixels (caller frees), for the desktop's icon theme.
    SDL_Surface* GameIcon(int size) const;

private:
    FontSet& fonts_;
};

}  // namespace spades
