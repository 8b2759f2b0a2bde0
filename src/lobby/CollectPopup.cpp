/*
 * Shows a reward message with one COLLECT button over a backdrop that blocks the lobby. Open
 * builds the popup and starts its entrance, Init then writes the amount, and the button or the
 * back key both leave through OnrateUsClick. The popup only displays the chips; it does not add
 * them to the player's balance. After the exit it may start an unpaid video.
 */
#include "lobby/CollectPopup.h"

#include "app/engine/Decoration.h"
#include "app/engine/Engine.h"
#include "app/engine/Image.h"
#include "app/engine/Text.h"
#include "app/engine/Tween.h"
#include "core/Helpers.h"
#include "player/GS.h"
#include "services/AdsManager.h"
#include "ui/Kit.h"

namespace spades {

CollectPopup* CollectPopup::Inst = nullptr;

namespace {
constexpr float kPanelWidth = 620, kPanelHeight = 400;
constexpr float kGlowAlpha = 0.55f;  // at its brightest
// A draw from 0 to 99 that lands below 10 starts the video, so about one collect in ten.
constexpr int kUnpromptedVideoDrawMax = 99, kUnpromptedVideoBelow = 10;
}  // namespace

CollectPopup::CollectPopup(GS& gs) : Popup("CollectPopup", gs.engine.Modals()), gs_(gs) {
    Inst = this;
    fillParent = true;
    Build();
}

CollectPopup::~CollectPopup() {
    if (Inst == this) Inst = nullptr;
}

// The message is still empty when this returns; the caller has to call Init with the amount.
CollectPopup& CollectPopup::Open(GS& gs, Node& parent) {
    CollectPopup& p = parent.Add<CollectPopup>(gs);
    p.Start();
    return p;
}

void CollectPopup::Build() {
    using namespace kit;
    using namespace kit::Palette;
    Node& bg = PopupBackdrop(*this);  // the lobby behind takes no touch
    BlurBG = &bg;

    Node& panel = bg.Add<Node>("popup");
    panel.size = {kPanelWidth, kPanelHeight};
    popup = &panel;
    BreathingGlow(panel, {0, 120}, {520, 520}, kGlowAlpha);
    Image& back = Panel(panel, "panel", "panel/light", {}, {kPanelWidth, kPanelHeight});
    back.raycastTarget = true;
    Image& ribbon = Picture(panel, "ribbon", "panel/ribbon", {0, kPanelHeight * 0.5f - 6}, {440, 88});
    ribbon.sliced = true;
    ribbon.sliceBorder = 40;
    Text& title = Label(ribbon, "title", "REWARD", {0, 6}, 34, kCream, {.bold = true, .shadow = false});
    Outlined(title);
    // A little heap of coins above the message.
    const Vec2 coins[] = {{-70, 48}, {70, 48}, {-36, 62}, {36, 62}, {0, 74}};
    for (size_t i = 0; i < std::size(coins); ++i)
        Picture(panel, "coin" + std::to_string(i), "coin", coins[i], {72, 72});
    Text& msg = Label(panel, "msgText", "", {0, -40}, 27, kInk, {.bold = true, .shadow = false});
    msg.wrapWidth = kPanelWidth - 90;
    msgText = &msg;
    okButton = &TextButton(panel, "okButton", "button/green", "submit", "COLLECT", {0, -kPanelHeight * 0.5f + 62},
                           {230, 76}, 30);
    // The handler takes the action name "submit" given to the button above, the same one OnBack
    // passes.
    okButton->keyDefault = true;
    okButton->onAction = [this](const std::string& a) { OnrateUsClick(a); };
}

void CollectPopup::Start() { GS::PopupEntrance(*BlurBG, *popup); }

void CollectPopup::Init(int64_t chips) {
    msgText->text = std::string(kCollectMessageStart) + GS::FormatNumber(chips) + kCollectMessageEnd;
}

void CollectPopup::OnrateUsClick(const std::string& action) {
    // closing_ keeps a second press, or the back key during the exit, from starting the exit again
    // and drawing twice for the video.
    if (action != "submit" || closing_) return;
    gs_.PlaySFX(SoundClip::kClick);
    closing_ = true;
    okButton->interactable = false;
    // The callback captures GS itself and not this popup, so it does not depend on the popup still
    // being alive when it runs.
    GS::PopupExit(*BlurBG, *popup, *this, [&gs = gs_] {
        // Now and then a video nobody asked for; it pays nothing.
        if (gs.ads && RandomRange(0, kUnpromptedVideoDrawMax, *gs.platform.random) < kUnpromptedVideoBelow)
            gs.ads->ShowUnpromptedVideo();
    });
}

void CollectPopup::CloseScreen() { Destroy(); }

bool CollectPopup::OnBack() {
    // Going back counts as collecting, with the same sound, exit and chance of a video.
    OnrateUsClick("submit");
    return true;
}

}  // namespace spades
