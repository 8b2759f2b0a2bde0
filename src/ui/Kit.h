#pragma once
// The widget kit every screen builds with (table, lobby, player screens): one palette,
// the builders with one argument order — parent, node name, content, position, size, then
// the look — and the names of the sounds and toast durations, so no screen carries its
// own colours, bare sound numbers or bare toast codes.
#include <functional>
#include <string>

#include "app/engine/Image.h"
#include "app/engine/Node.h"
#include "app/engine/Text.h"
#include "app/platform/Media.h"    // SoundClip: the named sounds (GS::PlaySFX)
#include "app/platform/Notices.h"  // ToastDuration: the named toast durations
#include "core/Color.h"
#include "ui/DeckLook.h"  // CardSprite: the key of every card face

namespace spades::kit {

constexpr Color Rgb(int r, int g, int b, float a = 1) {
    return {float(r) / 255.0f, float(g) / 255.0f, float(b) / 255.0f, a};
}
constexpr Color WithAlpha(Color c, float a) { return {c.r, c.g, c.b, a}; }

// The one palette.
namespace Palette {
inline constexpr Color kWhite{1, 1, 1, 1};
inline constexpr Color kGold = Rgb(255, 212, 84);            // titles, chips, points, the lobby's accents
inline constexpr Color kCream = Rgb(255, 247, 228);          // body text over the felt and dark panels
inline constexpr Color kInk = Rgb(60, 36, 10);               // dark text on ribbons, bubbles and light panels
inline constexpr Color kMuted = Rgb(196, 208, 214);          // secondary text: captions, hints
inline constexpr Color kTeamUs = Rgb(96, 170, 255);          // the user's side
inline constexpr Color kTeamThem = Rgb(255, 118, 104);       // the other side
inline constexpr Color kGain = Rgb(120, 232, 140);           // chips won
inline constexpr Color kLoss = Rgb(255, 128, 112);           // chips lost
inline constexpr Color kShade{0.02f, 0.04f, 0.06f, 0.78f};   // the dim behind a popup
inline constexpr Color kHeader{0.05f, 0.07f, 0.11f, 0.92f};  // bars over the lobby
inline constexpr Color kTextShadow{0, 0, 0, 0.55f};
inline constexpr Color kOutline{0.22f, 0.12f, 0.02f, 0.9f};     // gold titles on bright art
inline constexpr Color kButtonOutline{0, 0, 0, 0.45f};          // white labels on coloured buttons
inline constexpr Color kRoomShade{0.01f, 0.03f, 0.02f, 0.42f};  // over the lobby's felt
inline constexpr Color kGoldGlow{1.0f, 0.78f, 0.3f, 0.75f};     // rings and glows around gold
inline constexpr Color kDisabledCard = Rgb(186, 186, 186);      // a card that may not be played now
inline constexpr Color kRowBand{0.20f, 0.30f, 0.42f, 0.92f};    // a list row's band over a light panel
inline constexpr Color kReviewFelt = Rgb(16, 92, 56, 0.9f);     // the review's table cloth
inline constexpr Color kMarkedCard = Rgb(255, 214, 206);        // a card the coach marked
inline constexpr Color kBlack{0, 0, 0, 1};
inline constexpr Color kInkSoft = Rgb(46, 41, 36);             // body text on light panels
inline constexpr Color kModalDim{0, 0, 0, 0.6f};               // behind the platform's dialogs and cards
inline constexpr Color kToastPill{0.08f, 0.08f, 0.1f, 0.88f};  // the toast's dark pill
inline constexpr Color kStarOn = Rgb(250, 184, 31);            // a chosen star of a rating
inline constexpr Color kStarOff = Rgb(179, 168, 153);          // a star not chosen
inline constexpr Color kBusyGlow{1, 0.85f, 0.45f, 0.25f};      // the busy overlay's halo
inline constexpr Color kBusySpinner{1, 0.9f, 0.6f, 1};         // and its spinner

inline constexpr Color kClear{0, 0, 0, 0};                       // a button that only takes the press
inline constexpr Color kHalo = Rgb(255, 206, 92);                // warm halos and bands around winners
inline constexpr Color kNight{0.02f, 0.03f, 0.06f, 1};           // the dim under the table's full-screen panels
inline constexpr Color kAlertNight{0.01f, 0.02f, 0.05f, 1};      // and under the alert
inline constexpr Color kAlertRule = Rgb(190, 150, 70);           // the rule under the alert's title
inline constexpr Color kWell{0.16f, 0.24f, 0.36f, 0.95f};        // a dark recess inside a light panel
inline constexpr Color kTitleOutline{0.3f, 0.18f, 0.02f, 0.9f};  // gold titles on light panels
inline constexpr Color kGoldLine{0.66f, 0.5f, 0.2f, 0.6f};       // thin rules on light panels
inline constexpr Color kPopupGlow{1.0f, 0.82f, 0.35f, 1};        // the glow behind a popup's prize
inline constexpr Color kRayGlow{1.0f, 0.8f, 0.35f, 1};           // rays behind the wheel and the video card
inline constexpr Color kHelpGlow{1.0f, 0.85f, 0.4f, 1};          // the help pages' picture glow
// The lobby.
inline constexpr Color kSpotlight{1.0f, 0.95f, 0.8f, 0.13f};
inline constexpr Color kHeaderEdge{0.95f, 0.72f, 0.3f, 0.85f};
inline constexpr Color kTitleRule{0.95f, 0.75f, 0.35f, 0.7f};
inline constexpr Color kChipOutline{0.2f, 0.1f, 0, 0.8f};
inline constexpr Color kChipRise{0.55f, 1.0f, 0.55f, 1};  // "+amount" over the balance
inline constexpr Color kChipRiseOutline{0, 0.15f, 0, 0.85f};
inline constexpr Color kFreeChipsTint{0.45f, 1.0f, 0.5f, 1};
inline constexpr Color kBonusGlow{1.0f, 0.85f, 0.35f, 1};
inline constexpr Color kBonusTint{0.86f, 0.55f, 1.0f, 1};
inline constexpr Color kGiftTint{1.0f, 0.9f, 0.55f, 1};
inline constexpr Color kUsedGreen{0, 1, 0, 1};  // the avatar in use
inline constexpr Color kCropperDim{0.03f, 0.04f, 0.07f, 0.96f};
inline constexpr Color kRateGreen = Rgb(28, 128, 60);  // win rates on the profile
inline constexpr Color kRateStarOff = Rgb(120, 112, 100);
inline constexpr Color kRateStarOn = Rgb(255, 205, 60);
inline constexpr Color kMoreCell = Rgb(252, 245, 230);
inline constexpr Color kMoreWell = Rgb(219, 204, 173);
// The daily wheel.
inline constexpr Color kWheelGreen{0.2f, 0.62f, 0.28f, 1};
inline constexpr Color kSpinTint{1.0f, 0.55f, 0.35f, 1};
inline constexpr Color kWheelDim{0.01f, 0.03f, 0.05f, 0.82f};
// The player's screens.
inline constexpr Color kProgressText{0.85f, 0.90f, 0.96f, 1};
inline constexpr Color kQuestWell{0.86f, 0.80f, 0.68f, 1};
inline constexpr Color kTabIdle{0.9f, 0.9f, 0.9f, 1};
inline constexpr Color kSplashShade{0.02f, 0.05f, 0.03f, 0.35f};
inline constexpr Color kSwitchOff = Rgb(120, 128, 140);
inline constexpr Color kLevelGlow{1.0f, 0.80f, 0.28f, 1.0f};
inline constexpr Color kLevelHalo{1.0f, 0.86f, 0.40f, 1.0f};
inline constexpr Color kLevelOutline{0.05f, 0.1f, 0.3f, 0.85f};
inline constexpr Color kPageFace = Rgb(250, 244, 230);  // the web page screen's paper
inline constexpr Color kPageHeading = Rgb(150, 70, 10);
// The video screen.
inline constexpr Color kVideoBackdrop{0.01f, 0.02f, 0.04f, 0.96f};
inline constexpr Color kVideoHeadline{1.0f, 0.86f, 0.42f, 1};
// The table.
inline constexpr Color kInfoTitle{0.25f, 0.14f, 0.02f, 1};
inline constexpr Color kInfoText{0.2f, 0.16f, 0.1f, 1};
inline constexpr Color kDealGlow{1.0f, 0.9f, 0.3f, 1.0f};
inline constexpr Color kBidDisabled{0.45f, 0.45f, 0.45f, 0.55f};
inline constexpr Color kWinnerCard = Rgb(255, 236, 190);

// The six variants' button colours (tints over the grey button), in Varient order.
inline constexpr Color kVariantTints[6] = {
    {0.42f, 0.95f, 0.52f, 1},  // Classic: green
    {0.45f, 0.72f, 1.0f, 1},   // Solo: blue
    {1.0f, 0.5f, 0.45f, 1},    // Suicide: red
    {1.0f, 0.8f, 0.35f, 1},    // Whiz: gold
    {0.78f, 0.6f, 1.0f, 1},    // Mirror: violet
    {0.4f, 0.92f, 0.95f, 1},   // Quick: teal
};
}  // namespace Palette

inline constexpr float kPanelSlice = 40;   // the corner of panel/dark, panel/light
inline constexpr float kButtonSlice = 30;  // the corner of the coloured buttons
inline constexpr float kPillSlice = 22;    // half the height of a standard pill
inline constexpr float kBarSlice = 14;     // progress bars
inline constexpr float kButtonFont = 26;

// How a text looks beyond its colour; the defaults suit text over the felt.
struct TextLook {
    bool bold = false;
    TextAlign align = TextAlign::Center;
    Vec2 box{};          // the rectangle it is laid out in; zero: around its position
    bool shadow = true;  // a soft drop shadow keeps it readable over art
    bool shrinkToFit = false;
};

using ActionHandler = std::function<void(const std::string& action)>;

// A picture that does not take the pointer.
Image& Picture(Node& parent, std::string name, std::string sprite, Vec2 at, Vec2 size, Color tint = Palette::kWhite);
// A nine-sliced picture (a panel, a pill, a bar): corners kept at `slice`.
Image& Panel(Node& parent, std::string name, std::string sprite, Vec2 at, Vec2 size, float slice = kPanelSlice,
             Color tint = Palette::kWhite);
Text& Label(Node& parent, std::string name, std::string text, Vec2 at, float fontSize, Color color = Palette::kCream,
            TextLook look = {});
// An outline around a text's glyphs (titles over bright art, labels on buttons).
Text& Outlined(Text& text, Color color = Palette::kOutline, float width = 2);
// The dimmed layer a popup sits on; it takes every touch so nothing behind reacts.
Node& PopupShade(Node& parent, std::string name);
// A popup's body: the node "popup" of `size` at `at` with its panel art (child "panel"),
// which takes the touches that land on it.
Node& PopupPanel(Node& parent, Vec2 size, Vec2 at = {}, std::string art = "panel/light");
// The gold glow behind a popup's prize, breathing slowly at most `alpha` bright.
Image& BreathingGlow(Node& parent, Vec2 at, Vec2 size, float alpha);
// A popup's gold ribbon with its outlined title, centred at `at` on `parent`.
Image& RibbonTitle(Node& parent, std::string title, Vec2 at, float width);
// A sliced button with a bold centred label (child "label"); `action` is the text it sends.
Button& TextButton(Node& parent, std::string name, std::string sprite, std::string action, std::string label, Vec2 at,
                   Vec2 size, float fontSize = kButtonFont, ActionHandler onAction = {});
// A round button with an icon (child "icon"); no icon leaves the face empty for a glyph.
Button& IconButton(Node& parent, std::string name, std::string icon, std::string action, Vec2 at, float size,
                   ActionHandler onAction = {});
// A popup's full-canvas background "BlurBG" under `popup`: a dim ("dim") that takes every
// touch, so nothing behind the popup can be pressed. Fade the returned node in and out.
Node& PopupBackdrop(Node& popup);
// A small value on a pill (a bid, a count, the pot): the pill is `name`, the text its child
// "label", which is returned.
Text& Badge(Node& parent, std::string name, std::string text, Vec2 at, Vec2 size, float fontSize,
            Color color = Palette::kCream, std::string sprite = "panel/pill");

}  // namespace spades::kit
