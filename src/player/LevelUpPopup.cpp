/*
 * Shows the screen for one completed level and pays its bonus once. Connect gives LevelManager its
 * timer and its way to open the screen, which waits its turn among other popups. Open constructs
 * the popup and starts its animation; the collect button works only after the third star has
 * grown. Collecting credits the wallet, then DestroyScreen shrinks and removes the popup. The
 * destructor reports whether the bonus was collected, and from that the manager puts the level
 * back or moves on.
 */
#include "player/LevelUpPopup.h"

#include "app/engine/Engine.h"
#include "app/engine/Tween.h"
#include "app/platform/Media.h"
#include "core/Helpers.h"
#include "core/Records.h"
#include "player/LevelManager.h"
#include "player/LevelQuestHost.h"
#include "player/Wallet.h"
#include "ui/Kit.h"

namespace spades {

using namespace kit;
using namespace kit::Palette;

LevelUpPopup* LevelUpPopup::Inst = nullptr;

LevelUpPopup::LevelUpPopup(const LevelData& completed) : Popup("LevelUpPopup"), completed_(completed) {
    Inst = this;
    fillParent = true;
    Build();
}

// Reporting from here covers every way the popup can go, including its scene being destroyed
// before the collect; collected_ is then still false and the level returns to the queue. Pending
// work is cancelled first because it captures this popup.
LevelUpPopup::~LevelUpPopup() {
    CancelOwnWork();
    if (Inst == this) Inst = nullptr;
    if (onClosed) onClosed(completed_, collected_);
}

LevelUpPopup& LevelUpPopup::Open(Node& parent, const LevelData& completed) {
    auto& popup = parent.Add<LevelUpPopup>(completed);
    popup.Start();
    return popup;
}

// Returns true in every case, so the back key is used up here and cannot skip an uncollected
// bonus. After the collect it only cuts short the wait before closing; cancelling the pending call
// keeps DestroyScreen from running twice.
bool LevelUpPopup::Back() {
    if (collected_ && IsInvoking("DestroyScreen")) {
        CancelInvoke("DestroyScreen");
        DestroyScreen();
    }
    return true;
}

void LevelUpPopup::Connect(LevelManager& manager, Node& owner) {
    // Held as a NodeRef, so a delay asked for after the node is gone is dropped instead of
    // reaching a dead node.
    NodeRef<> ref(&owner);
    manager.invokeAfter = [ref](double seconds, std::function<void()> fn) {
        if (Node* node = ref.Get()) node->Invoke("displayLevelUpScreen", seconds, std::move(fn));
    };
    manager.showLevelUpScreen = [&manager] {
        Node* parent = Progression().PopupParent();
        // displayLevelUpScreen has already taken the level off the queue, so it must be handed
        // back here or its bonus would be lost.
        if (!parent) {
            manager.LevelUpScreenNotShown(manager.LastLevelUpData);
            return;
        }
        // Leaving the scene before collecting must not lose the bonus, and the next due
        // level-up waits for this screen to go. The screen may outlive the manager at
        // shutdown, hence Inst rather than the captured one. Another popup up (a reward)
        // goes first: the screen waits its turn.
        const LevelData completed = manager.LastLevelUpData;
        // Marked open before the popup exists, because it may wait behind another one. A further
        // level-up that falls due meanwhile then stays in the manager's queue.
        manager.LevelUpScreenOpened();
        const auto open = [parentRef = NodeRef<>(parent), completed] {
            Node* p = parentRef.Get();
            if (!p) return;
            Open(*p, completed).onClosed = [](const LevelData& c, bool collected) {
                if (LevelManager::Inst) LevelManager::Inst->LevelUpScreenClosed(c, collected);
            };
        };
        // Runs if the wait ends without the screen opening. Reporting the level as not collected
        // clears the open mark and puts it back first in line.
        const auto dropped = [completed] {
            if (LevelManager::Inst) LevelManager::Inst->LevelUpScreenClosed(completed, false);
        };
        // Without an engine there is no queue to wait in, so the screen opens at once.
        if (Engine* engine = Engine::Current())
            engine->Modals().WhenFree(*parent, open, dropped);
        else
            open();
    };
}

void LevelUpPopup::Build() {
    using namespace LevelUpLayout;

    // The dim and the panel fade in together; the badge, stars and message come on top.
    popupBg = &Picture(*this, "popupBg", "solid", {}, kCanvasSize, kShade);
    popupBg->fillParent = true;
    popupBg->raycastTarget = true;  // nothing behind the screen takes a touch
    Panel(*popupBg, "panel", "panel/dark", {0, kPanelY}, {kPanelWidth, kPanelHeight});
    Image& ribbon = Panel(*popupBg, "ribbon", "panel/ribbon", {0, kRibbonY}, {460, 84}, 96);
    ribbon.sliceBorder = 96;
    Text& title = Label(ribbon, "title", "LEVEL UP!", {0, 4}, 40, kCream, {.bold = true, .shadow = false});
    Outlined(title, kOutline, 3);

    // Badge and stars are children of the popup, not of popupBg, so they grow by their own scale
    // and do not take part in the background's fade.
    Node& badge = Add<Node>("levelText");
    badge.size = {kBadgeSize, kBadgeSize};
    badge.position = {0, kBadgeY};
    levelText = &badge;
    Picture(badge, "glow", "glow", {}, {kBadgeSize * 1.9f, kBadgeSize * 1.9f}, kLevelGlow);
    Picture(badge, "halo", "glow", {}, {kBadgeSize * 1.3f, kBadgeSize * 1.3f}, kLevelHalo);
    Picture(badge, "disc", "button/round", {}, {kBadgeSize - 20, kBadgeSize - 20});
    Text& caption = Label(badge, "caption", "LEVEL", {0, 44}, 22, kCream, {.bold = true, .shadow = false});
    Outlined(caption, WithAlpha(kBlack, 0.5f), 2);
    curentLevelText = &Label(badge, "curentLevelText", "", {0, -14}, 64, kWhite, {.bold = true, .shadow = false});
    Outlined(*curentLevelText, kLevelOutline, 3);
    curentLevelText->shadow.enabled = true;

    starObj = &Picture(*this, "starObj", "star", {-kStarX, kStarY}, {kStarSize, kStarSize});
    starObj->rotation = 18;
    starObj1 = &Picture(*this, "starObj1", "star", {0, kStarMidY}, {kStarMidSize, kStarMidSize});
    starObj2 = &Picture(*this, "starObj2", "star", {kStarX, kStarY}, {kStarSize, kStarSize});
    starObj2->rotation = -18;

    // Message and button share this group so that one fade brings in both.
    msgCanvas = &Add<Node>("msgCanvas");
    msgCanvas->fillParent = true;
    msgText = &Label(*msgCanvas, "msgText", "", {0, kMessageY}, 38, kGold, {.bold = true, .shadow = false});
    Outlined(*msgText, kOutline, 3);
    collectButton =
        &TextButton(*msgCanvas, "collect", "button/green", "collect", "COLLECT", {0, kButtonY}, {260, 84}, 32);
    collectButton->onAction = [this](const std::string& action) { OnButtonClick(action); };
    // Not pressable until the message has come in.
    collectButton->interactable = false;

    particleRend = &Add<ParticleBurst>("particleRend", "coin");
    particleRend->position = {0, kBadgeY};
    particleRend->particleSize = 38;
    particleRend->speedMin = 260;
    particleRend->speedMax = 720;
    particleRend->gravity = 900;
    particleRend->lifetime = 1.4f;

    // Creation state: badge and stars at zero, the groups transparent.
    for (Node* n : {levelText, static_cast<Node*>(starObj), static_cast<Node*>(starObj1), static_cast<Node*>(starObj2)})
        n->SetScale(0);
    popupBg->opacity = 0;
    msgCanvas->opacity = 0;
}

// Build left everything at zero scale or transparent, so nothing would be visible without these
// tweens.
void LevelUpPopup::Start() {
    using namespace LevelUpTiming;
    Tween::Fade(*popupBg, 1, kBgFade).Ease(Ease::OutExpo);
    Tween::Scale(*levelText, 1, kBadgeGrow).Delay(kBadgeDelay).Ease(Ease::OutBounce);
    Image* stars[] = {starObj, starObj1, starObj2};
    for (int i = 0; i < 3; ++i) {
        auto tween = Tween::Scale(*stars[i], 1, kStarGrow).Delay(kStarDelays[i]).Ease(Ease::OutExpo);
        // Only the third star's tween carries the callback that opens the message and the button.
        if (i == 2) {
            tween.OnComplete([this] {
                // collected_ is checked so that this step can never make the button pressable
                // again after a payment.
                collectButton->interactable = !collected_;
                Tween::Fade(*msgCanvas, 1, kMessageFade).Ease(Ease::OutExpo);
            });
        }
    }
    SetLevelData();
}

// For completed level 9 the message offers that level's bonus of 1800, while the badge shows 10.
void LevelUpPopup::SetLevelData() {
    amount_ = completed_.BonusChips;
    msgText->text = "BONUS " + FormatNumber(completed_.BonusChips) + " COINS";
    // The level just reached, as the header shows it.
    curentLevelText->text = FormatNumber(completed_.Level + 1);
}

void LevelUpPopup::OnButtonClick(const std::string& action) {
    if (action != "collect") return;
    Progression().PlaySfx(SoundClip::kClick);
    onCollect();
}

void LevelUpPopup::onCollect() {
    // One payment per screen, however often the button is pressed before it goes.
    if (collected_) return;
    // Set before the credit, so anything the calls below set off finds the bonus already taken.
    collected_ = true;
    collectButton->interactable = false;
    LevelQuestHost& host = Progression();
    if (host.wallet) host.wallet->Credit(ChipReason::LevelUpCollect, amount_);
    particleRend->Emit(LevelUpLayout::kBurstCount);
    host.PlaySfx(SoundClip::kCoins);
    // Follows the credit so that the lobby's header shows the new balance.
    if (host.refreshLobbyUser) host.refreshLobbyUser();
    // The delay leaves the coin burst on screen for a moment. Back looks this call up by its name,
    // so the two strings must stay the same.
    Invoke("DestroyScreen", LevelUpTiming::kCloseDelay, [this] { DestroyScreen(); });
}

// Removal is a timer of its own, separate from the shrink tween. Destroying the popup runs the
// destructor, whose report lets the manager schedule the next waiting level.
void LevelUpPopup::DestroyScreen() {
    Tween::Scale(*this, 0, LevelUpTiming::kShrink).Ease(Ease::InBack);
    Invoke("remove", LevelUpTiming::kRemoveDelay, [this] { Destroy(); });
}

bool LevelUpPopup::OnBack() { return Back(); }

}  // namespace spades
