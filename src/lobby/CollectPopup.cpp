#include "lobby/CollectPopup.h"

#include "app/engine/Image.h"
#include "app/engine/Text.h"
#include "app/engine/Tween.h"
#include "lobby/LobbyLook.h"
#include "core/Helpers.h"
#include "player/GS.h"
#include "services/AdsManager.h"

namespace spades {

CollectPopup* CollectPopup::Inst = nullptr;

namespace {
constexpr float kPanelWidth = 620, kPanelHeight = 400;
constexpr double kGlowSpin = 25;  // degrees per second
constexpr int kUnpromptedVideoDrawMax = 99, kUnpromptedVideoBelow = 10;
}  // namespace

CollectPopup::CollectPopup() : Node("CollectPopup") {
    Inst = this;
    fillParent = true;
    Build();
}

CollectPopup::~CollectPopup() {
    if (Inst == this) Inst = nullptr;
}

CollectPopup& CollectPopup::Open(Node& parent) {
    CollectPopup& p = parent.Add<CollectPopup>();
    p.Start();
    return p;
}

void CollectPopup::Build() {
    using namespace lobby_look;
    Node& bg = Add<Node>("BlurBG");
    bg.fillParent = true;
    BlurBG = &bg;
    Image& dim = AddImage(bg, "dim", "solid", {}, {}, kDim);
    dim.fillParent = true;
    dim.raycastTarget = true;  // the lobby behind takes no touch

    Node& panel = bg.Add<Node>("popup");
    panel.size = {kPanelWidth, kPanelHeight};
    popup = &panel;
    Image& glow = AddImage(panel, "glow", "glow", {520, 520}, {0, 120}, Color{1.0f, 0.82f, 0.35f, 0.55f});
    glow.EveryFrame([ref = NodeRef<Image>(&glow)](float dt) {
        if (Image* g = ref.Get()) g->rotation += float(kGlowSpin) * dt;
    });
    Image& back = AddPanel(panel, "panel", "panel/light", {kPanelWidth, kPanelHeight}, {});
    back.raycastTarget = true;
    Image& ribbon = AddImage(panel, "ribbon", "panel/ribbon", {440, 88}, {0, kPanelHeight * 0.5f - 6});
    ribbon.sliced = true;
    ribbon.sliceBorder = 40;
    Text& title = AddText(ribbon, "title", "REWARD", 34, {0, 6}, kCream, true);
    Outline(title);
    // A little heap of coins above the message.
    const Vec2 coins[] = {{-70, 48}, {70, 48}, {-36, 62}, {36, 62}, {0, 74}};
    for (size_t i = 0; i < std::size(coins); ++i)
        AddImage(panel, "coin" + std::to_string(i), "coin", {72, 72}, coins[i]);
    Text& msg = AddText(panel, "msgText", "", 27, {0, -40}, kInk, true);
    msg.wrapWidth = kPanelWidth - 90;
    msgText = &msg;
    okButton = &AddButton(panel, "okButton", "button/green", "submit", "COLLECT", {230, 76}, {0, -kPanelHeight * 0.5f + 62});
    okButton->onAction = [this](const std::string& a) { OnrateUsClick(a); };
}

void CollectPopup::Start() { GS::PopupEntrance(*BlurBG, *popup); }

void CollectPopup::Init(int64_t chips) {
    msgText->text = std::string(kCollectMessageStart) + GS::FormatNumber(chips) + kCollectMessageEnd;
}

void CollectPopup::OnrateUsClick(const std::string& action) {
    if (action != "submit" || closing_) return;
    if (GS::Inst) GS::Inst->PlaySFX(0);
    closing_ = true;
    okButton->interactable = false;
    GS::PopupExit(*BlurBG, *popup, *this, [] {
        // Now and then a video nobody asked for; it pays nothing.
        if (GS::Inst && AdsManager::Inst &&
            RandomRange(0, kUnpromptedVideoDrawMax, *GS::Inst->platform.random) < kUnpromptedVideoBelow)
            AdsManager::Inst->ShowUnpromptedVideo();
    });
}

void CollectPopup::CloseScreen() { Destroy(); }

}  // namespace spades
