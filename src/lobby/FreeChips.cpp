/*
 * Builds a popup that trades one watched rewarded video for a random chip amount. Both buttons and
 * the back action go through one command handler, which either starts an ad or closes the popup.
 * The ad's completion callback leads to the reward step, which credits the wallet, has the lobby
 * show the gain and then closes. A closing flag, set once and never cleared, makes later commands
 * and repeated closes do nothing.
 */
#include "lobby/FreeChips.h"

#include "app/engine/Decoration.h"
#include "app/engine/Engine.h"
#include "app/engine/Image.h"
#include "app/engine/ParticleBurst.h"
#include "app/engine/Text.h"
#include "app/engine/Tween.h"
#include "core/Helpers.h"
#include "lobby/DashboardUI.h"
#include "lobby/LobbyContext.h"
#include "player/GS.h"
#include "player/LevelQuestGS.h"
#include "player/QuestManager.h"
#include "services/AdsManager.h"
#include "ui/Kit.h"

namespace spades {

FreeChips* FreeChips::Inst = nullptr;

namespace {
constexpr float kPanelWidth = 640, kPanelHeight = 440;
constexpr double kSparkleEvery = 0.7;
constexpr int kSparkles = 5;
constexpr float kGlowAlpha = 0.5f;  // at its brightest
}  // namespace

FreeChips::FreeChips(GS& gs) : Popup("FreeChips", gs.engine.Modals()), gs_(gs) {
    Inst = this;
    fillParent = true;
    Build();
}

// A newer popup may have taken over Inst while this one was still leaving, so only the current
// holder clears it.
FreeChips::~FreeChips() {
    if (Inst == this) Inst = nullptr;
}

// The entrance needs BlurBG and popup, which the constructor has already set through Build.
FreeChips& FreeChips::Open(GS& gs, Node& parent) {
    FreeChips& p = parent.Add<FreeChips>(gs);
    GS::PopupEntrance(*p.BlurBG, *p.popup);
    return p;
}

void FreeChips::Build() {
    using namespace kit;
    using namespace kit::Palette;
    Node& bg = PopupBackdrop(*this);
    BlurBG = &bg;

    Node& panel = bg.Add<Node>("popup");
    panel.size = {kPanelWidth, kPanelHeight};
    popup = &panel;
    BreathingGlow(panel, {0, 70}, {540, 540}, kGlowAlpha);
    Panel(panel, "panel", "panel/light", {}, {kPanelWidth, kPanelHeight}).raycastTarget = true;
    Image& ribbon = Picture(panel, "ribbon", "panel/ribbon", {0, kPanelHeight * 0.5f - 6}, {440, 88});
    ribbon.sliced = true;
    ribbon.sliceBorder = 40;
    Outlined(Label(ribbon, "title", "FREE CHIPS", {0, 6}, 34, kCream, {.bold = true, .shadow = false}));

    Picture(panel, "chips", "chips", {-40, 70}, {150, 134});
    const Vec2 coins[] = {{60, 40}, {100, 58}, {70, 96}};
    for (size_t i = 0; i < std::size(coins); ++i)
        Picture(panel, "coin" + std::to_string(i), "coin", coins[i], {64, 64});
    Text& msg = Label(panel, "message", "Watch a short video and win up to " + GS::FormatNumber(10000) + " chips!",
                      {0, -50}, 26, kInk, {.bold = true, .shadow = false});
    msg.wrapWidth = kPanelWidth - 100;

    watchButton = &TextButton(panel, "watchButton", "button/green", "freechip", "   WATCH VIDEO",
                              {0, -kPanelHeight * 0.5f + 70}, {300, 80}, 26);
    watchButton->keyDefault = true;
    Picture(*watchButton, "icon", "icon/video", {-112, 2}, {40, 40});
    close = &TextButton(panel, "close", "button/round", "close", "",
                        {kPanelWidth * 0.5f - 14, kPanelHeight * 0.5f - 14}, {76, 76});
    close->sliced = false;
    Picture(*close, "icon", "icon/close", {}, {40, 40});
    // The handler receives the button's own command, "freechip" or "close", so the strings given
    // to TextButton above must match those tested in OnBtnClick.
    for (Button* b : {watchButton, close}) b->onAction = [this](const std::string& a) { OnBtnClick(a); };

    particles = &panel.Add<ParticleBurst>("particles", "star");
    particles->position = {0, 70};
    particles->particleSize = 22;
    particles->gravity = 120;
    particles->speedMin = 60;
    particles->speedMax = 180;
    particles->lifetime = 1.4f;
    particles->random = gs_.platform.random;
    particles->stepEvery = kDecorationStep;
    particles->decoration = true;
    // A burst of 5 every 0.7 s with a 1.4 s lifetime keeps roughly two bursts, about ten stars, in
    // the air.
    particles->InvokeRepeating("sparkle", 0.3, kSparkleEvery, [ref = NodeRef<ParticleBurst>(particles)] {
        if (ParticleBurst* p = ref.Get()) p->Emit(kSparkles);
    });
}

// The click sounds even while the popup is closing; only the action is dropped. With no ad ready,
// a toast shows and the popup stays open for another try.
void FreeChips::OnBtnClick(const std::string& command) {
    gs_.PlaySFX(SoundClip::kClick);
    if (closing_) return;
    if (command == "freechip") {
        AdsManager* ads = gs_.ads;
        if (!ads || !ads->isRewardAdAvailable()) {
            gs_.ShowToastMsg(kVideoNotAvailable, ToastDuration::kLong);
            return;
        }
        // The slot keeps this action after the popup closes; the reference keeps it from
        // running against a closed popup.
        ads->onRewardCompletCallback = [self = NodeRef<FreeChips>(this)] {
            if (FreeChips* p = self.Get(); p && !p->IsDestroyQueued() && !p->closing()) p->EarnRewardedOnClose();
        };
        // Shown only after the callback is in place, so a completed video finds it.
        ads->showRewardAd();
    } else if (command == "close") {
        Close();
    }
}

// Draws a table index, so amounts listed more than once, such as 2500, come up more often.
void FreeChips::EarnRewardedOnClose() {
    const int64_t reward = kFreeChipsTable[size_t(RandomRange(0, kFreeChipsDrawLast, *gs_.platform.random))];
    {
        // The reward and the watched video it counts reach the store together.
        Wallet::Change change = gs_.wallet.Begin();
        change.Credit(ChipReason::FreeChips, reward);
        // Without a quest manager the chips are still credited.
        if (QuestManager* quests = RunQuests(gs_)) quests->UpdateQuest(QuestType::WatchVideo, 1, Varient::Classic);
        change.Commit();
    }
    // ChipsAddAnimation only presents chips, so it runs after the commit. With no lobby the credit
    // stands and just the animation is skipped.
    if (LobbyScene* lobby = CurrentLobby(gs_); lobby && lobby->dashboard) lobby->dashboard->ChipsAddAnimation(reward);
    Close();
}

// Stops the sparkles and disables both buttons before the exit animation, so nothing new starts
// while the popup leaves.
void FreeChips::Close() {
    if (closing_) return;
    closing_ = true;
    particles->CancelInvoke();
    particles->Clear();
    particles->SetActive(false);
    watchButton->interactable = false;
    close->interactable = false;
    GS::PopupExit(*BlurBG, *popup, *this);
}

// Takes the close button's path, click sound included, and reports the back press as handled even
// when already closing.
bool FreeChips::OnBack() {
    OnBtnClick("close");
    return true;
}

}  // namespace spades
