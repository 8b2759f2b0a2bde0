/*
 * Shows the avatars as a two-row scrolling grid and carries out buying, unlocking and using them.
 * Every cell keeps only an index into gs_._avatarStoreList and reads its entry from there. A click
 * goes through onBuy, directly or after a rewarded video, to updateAvatar, which puts the avatar
 * in use, refreshes the screens that show it and closes the store. Closing is a fade followed by
 * destruction; closing_ is set at its start and blocks further purchases and a second close.
 */
#include "lobby/AvatarUI.h"

#include <algorithm>

#include "app/engine/Engine.h"
#include "app/engine/Image.h"
#include "app/engine/ParticleBurst.h"
#include "app/engine/SceneFind.h"
#include "app/engine/ScrollView.h"
#include "app/engine/Text.h"
#include "app/engine/Tween.h"
#include "lobby/DashboardUI.h"
#include "lobby/LobbyContext.h"
#include "lobby/ProfileUI.h"
#include "player/GS.h"
#include "player/Profile.h"
#include "services/AdsManager.h"
#include "table/screens/SpadesAlertUI.h"
#include "table/screens/SpadesPlayUI.h"
#include "table/screens/TableScene.h"
#include "ui/Kit.h"

namespace spades {

// The store created last; the destructor clears it only if it still points to the store being
// destroyed.
AvatarUI* AvatarUI::Inst = nullptr;

namespace {
using namespace kit;
using namespace kit::Palette;
constexpr float kPanelW = 1040, kPanelH = 560;
}  // namespace

// --- cell

AvatarCell::AvatarCell(GS& gs, AvatarUI& store, size_t index)
    : Node("avatar" + std::to_string(index)), gs_(gs), store_(store), index_(index) {
    // The cell is 12 units smaller than its grid slot each way, 138 by 188 in a slot of 150 by
    // 200, which leaves the gaps between cells.
    size = {AvatarUI::kCellW - 12, AvatarUI::kCellH - 12};
    Panel(*this, "back", "panel/light", {}, size, 30);
    avatar = &Picture(*this, "avatar", "", {0, 28}, {110, 110});
    _currentindicator = &Picture(*this, "_currentindicator", "icon/check", {48, 70}, {40, 40}, kGain);
    // The button holds the word, the coin, the video mark and the price at once, in overlapping
    // places. InitAvatar decides which of them show, so a cell can change state without being
    // rebuilt.
    button = &TextButton(*this, "button", "button/green", "buy", "", {0, -60}, {126, 52}, 22,
                         [this](const std::string&) { onBuy(); });
    BuyText = &Label(*button, "BuyText", "", {0, 1}, 22, kCream, {.bold = true});
    coinObj = &Picture(*button, "coinObj", "coin", {-40, 0}, {34, 34});
    watchAdObj = &Picture(*button, "watchAdObj", "icon/video", {0, 0}, {36, 36});
    priceText = &Label(*button, "priceText", "", {14, 1}, 22, kInk, {.bold = true, .shadow = false});
}

// Sets every part that depends on the state, so it can be called again on a live cell. A locked
// entry priced 500 gets the gold button with coin and number; an owned one gets the green button
// with USE, or the grey one with USED while it is the player's avatar.
void AvatarCell::InitAvatar(const Avatar_Detail& a) {
    const bool locked = a.state == Avatar_Consume_State::Buy;
    // This one price value is a marker, not an amount: the entry is unlocked by watching a video.
    const bool video = locked && a.price == kVideoUnlockPrice;
    const bool inUse = AvatarInUse(gs_, a);
    // An entry without a picture borrows the default profile picture, drawn at 35 percent opacity.
    avatar->sprite = a.ImgSprite.empty() ? gs_.defaultProfile : a.ImgSprite;
    avatar->color = a.ImgSprite.empty() ? WithAlpha(kWhite, 0.35f) : kWhite;  // no picture for this entry
    priceText->text = GS::FormatNumber(a.price);
    BuyText->text = a.state == Avatar_Consume_State::Free ? "FREE" : "USE";
    BuyText->color = kCream;
    // Overrides both FREE and USE, so a free avatar that is in use reads USED.
    if (inUse) {
        BuyText->text = "USED";
        BuyText->color = kUsedGreen;
    }
    BuyText->SetActive(!locked);
    coinObj->SetActive(locked && !video);
    watchAdObj->SetActive(video);
    priceText->SetActive(locked && a.price > 0);
    _currentindicator->SetActive(inUse);
    // The in-use cell's grey button lets its green "USED" read.
    button->sprite = locked ? "button/gold" : inUse ? "button/grey" : "button/green";
}

void AvatarCell::onBuy() {
    gs_.PlaySFX(SoundClip::kClick);
    // During the closing fade the cells are still there to be clicked, so the store is asked
    // first. The index is checked because the list belongs to GS and is not fixed by this cell.
    if (store_.closing() || index_ >= gs_._avatarStoreList.size()) return;
    const Avatar_Detail a = gs_._avatarStoreList[index_];
    if (a.state == Avatar_Consume_State::Buy && a.price == kVideoUnlockPrice) {
        AdsManager* ads = gs_.ads;
        // With no video ready the click does nothing beyond its sound.
        if (!ads || !ads->isRewardAdAvailable()) return;
        // The store may close while the video plays, so the callback holds a NodeRef and not a
        // bare pointer. A cell already waiting to be destroyed is skipped too. The callback is set
        // before the video is shown, so that it is in place when the reward arrives.
        ads->onRewardCompletCallback = [self = NodeRef<AvatarCell>(this)] {
            if (AvatarCell* c = self.Get(); c && !c->IsDestroyQueued()) c->setAvatarPicture();
        };
        ads->showRewardAd();
        return;
    }
    switch (BuyOrUseAvatar(gs_, index_)) {
        case AvatarBuyResult::NotEnoughChips: {
            LobbyScene* lobby = store_.Lobby();
            // The alert goes on the dashboard, or over the table on the store's own parent, but
            // not inside the store.
            Node& over = lobby && lobby->dashboard ? lobby->dashboard->Root() : *store_.Parent();
            SpadesAlertUI& alert = SpadesAlertUI::Open(gs_, over);
            alert.Init("Alert", kNotEnoughForAvatar);
            alert.ShowSlot(kAlertSlotOk);
            return;
        }
        // The coins are emitted first, because updateAvatar already starts closing the store.
        case AvatarBuyResult::Bought:
            store_.EmitCoins(*this);
            updateAvatar();
            return;
        case AvatarBuyResult::Used: updateAvatar(); return;
        case AvatarBuyResult::NeedsVideo:
        case AvatarBuyResult::NoSuchAvatar: return;
    }
}

void AvatarCell::setAvatarPicture() {
    // If the unlock is refused, nothing changes and the store stays open.
    if (!UnlockAvatarByVideo(gs_, index_)) return;
    store_.EmitCoins(*this);
    updateAvatar();
}

// The common end of buying, unlocking and using. The avatar is put in use and the local profile
// updated before the lobby and the table are refreshed, as those show the result.
void AvatarCell::updateAvatar() {
    if (index_ < gs_._avatarStoreList.size()) UseAvatar(gs_, gs_._avatarStoreList[index_]);
    gs_.ShowToastMsg(kAvatarChanged, ToastDuration::kShort);
    gs_.updateLocalProfile();
    // Null when the store is open over the table; the profile and the dashboard are each optional
    // as well.
    if (LobbyScene* lobby = store_.Lobby()) {
        if (lobby->profile) lobby->profile->SetProfileData();
        if (lobby->dashboard) lobby->dashboard->SetuserDetail();
    }
    TableScene* table = FindInCurrent<TableScene>(gs_.engine.Scenes());
    if (SpadesPlayUI* play = table ? table->playUI : nullptr; play && !gs_._playersUIInfo.empty()) {
        // Seat 0 is the user. The new picture is stored in the seat's data before the seat is
        // redrawn from it.
        gs_._playersUIInfo[0].pp = gs_.userProfileSprite;
        play->RefreshSeat(0);
    }
    // All cells are refreshed, not just this one, since the avatar used before has to lose its
    // mark.
    for (AvatarCell* c : store_.cells)
        if (c->index() < gs_._avatarStoreList.size()) c->InitAvatar(gs_._avatarStoreList[c->index()]);
    store_.onCloseScreen();
}

void OpenAvatarStore(GS& gs) {
    LobbyScene* lobby = CurrentLobby(gs);
    // The pointer is cleared only in the store's destructor, so a store that is still fading out
    // counts as open and no second one is made.
    if (lobby && lobby->avatars) return;
    if (gs.engine.Modals().Find<AvatarUI>()) return;  // over the table
    if (lobby && lobby->dashboard) {
        AvatarUI::Open(gs, lobby->dashboard->Root());
    } else if (Scene* scene = gs.engine.Scenes().Current()) {
        AvatarUI::Open(gs, scene->Root());
    }
}

AvatarCell& avatarPrefab(GS& gs, AvatarUI& store, Node& parent, size_t index) {
    return parent.Add<AvatarCell>(gs, store, index);
}

// --- store

AvatarUI::AvatarUI(GS& gs) : Popup("AvatarUI", gs.engine.Modals()), gs_(gs) {
    Inst = this;
    // Assigns and tests in one step. The link runs both ways, which is why the destructor undoes
    // it; LeaveLobby drops this side when the lobby must no longer be touched.
    if ((lobby_ = CurrentLobby(gs))) lobby_->avatars = this;
    fillParent = true;
    Build();
}

AvatarUI::~AvatarUI() {
    if (lobby_ && lobby_->avatars == this) lobby_->avatars = nullptr;
    if (Inst == this) Inst = nullptr;
}

AvatarUI& AvatarUI::Open(GS& gs, Node& parent) {
    AvatarUI& ui = parent.Add<AvatarUI>(gs);
    // Starts invisible and fades in over 0.6 seconds; the cells are filled in at once, during the
    // fade.
    ui._blurBG->opacity = 0;
    Tween::Fade(*ui._blurBG, 1, AvatarTiming::kFade).Ease(Ease::OutExpo);
    ui.SetUI();
    return ui;
}

void AvatarUI::Build() {
    Node& bg = Add<Node>("_blurBG");
    bg.fillParent = true;
    _blurBG = &bg;
    Image& dim = Picture(bg, "dim", "solid", {}, {}, kShade);
    dim.fillParent = true;
    // Takes the touches that miss the panel, so they do not reach the screen behind.
    dim.raycastTarget = true;
    Node& panel = bg.Add<Node>("panel");
    panel.size = {kPanelW, kPanelH};
    Panel(panel, "back", "panel/dark", {}, {kPanelW, kPanelH}).raycastTarget = true;
    Image& ribbon = Picture(panel, "ribbon", "panel/ribbon", {0, kPanelH * 0.5f - 6}, {420, 84});
    ribbon.sliced = true;
    ribbon.sliceBorder = 40;
    Outlined(Label(ribbon, "title", "AVATARS", {0, 6}, 34, kCream, {.bold = true, .shadow = false}));

    ScrollView& grid = panel.Add<ScrollView>("avatarParent");
    grid.size = {kPanelW - 60, kCellH * kRows};
    grid.position = {0, -20};
    grid.Content().size = grid.size;
    avatarParent = &grid;

    closeButton = &TextButton(panel, "close", "button/round", "close", "", {kPanelW * 0.5f - 14, kPanelH * 0.5f - 14},
                              {76, 76}, kButtonFont, [this](const std::string& a) { OnAvatarBtnClick(a); });
    closeButton->sliced = false;
    Picture(*closeButton, "icon", "icon/close", {}, {40, 40});

    particleRend = &panel.Add<ParticleBurst>("particleRend", "coin");
    particleRend->particleSize = 26;
    particleRend->gravity = 500;
    particleRend->speedMin = 150;
    particleRend->speedMax = 380;
    particleRend->angleMin = 40;
    particleRend->angleMax = 140;
    particleRend->lifetime = 1.0f;
    particleRend->random = gs_.platform.random;
}

// Rebuilds the grid from the current list. The cell pointers are cleared along with the nodes,
// since they would point to destroyed cells otherwise.
void AvatarUI::SetUI() {
    Node& content = avatarParent->Content();
    content.DestroyChildren();
    cells.clear();
    const size_t n = gs_._avatarStoreList.size();
    // Rounds up: 13 entries in 2 rows need (13 + 1) / 2 = 7 columns. An empty list gives 0
    // columns, but then the loop that divides by it does not run.
    const size_t columns = (n + kRows - 1) / kRows;
    // The content is at least as wide as the view, which is 980. Seven columns take 1050 and
    // scroll, with left at 0; four take 600, so the width stays 980 and left becomes 190.
    const float width = std::max(avatarParent->size.x, float(columns) * kCellW);
    content.size = {width, avatarParent->size.y};
    // A grid narrower than the view sits in its middle.
    const float left = (width - float(columns) * kCellW) * 0.5f;
    for (size_t i = 0; i < n; ++i) {
        AvatarCell& cell = avatarPrefab(gs_, *this, content, i);
        cell.anchor = {0, 0.5f};
        const size_t col = i % columns, row = i / columns;  // read like a page: the top row first
        // Positions are cell centres, measured from the middle of the content's left edge. With 7
        // columns and left at 0, entry 8 is column 1 of row 1, at x 225 and y -100.
        cell.position = {left + (float(col) + 0.5f) * kCellW, (row == 0 ? 0.5f : -0.5f) * kCellH};
        cell.InitAvatar(gs_._avatarStoreList[i]);
        cells.push_back(&cell);
    }
}

void AvatarUI::EmitCoins(const AvatarCell& cell) {
    // Going through world coordinates puts the burst on the coin even when the grid is scrolled,
    // as the emitter is a child of the panel and not of the grid.
    const Vec2 world = cell.coinObj->LocalToWorld({0, 0});
    particleRend->position = particleRend->Parent()->WorldToLocal(world);
    particleRend->Emit(kCoinParticles);
    gs_.PlaySFX(SoundClip::kCoins);
}

void AvatarUI::OnAvatarBtnClick(const std::string& str) {
    gs_.PlaySFX(SoundClip::kClick);
    if (str == "close") onCloseScreen();
}

void AvatarUI::onCloseScreen() {
    // The close button, the back key and updateAvatar all end here; only the first call starts the
    // fade, so Destroy is requested once.
    if (closing_) return;
    closing_ = true;
    closeButton->interactable = false;
    Tween::Fade(*_blurBG, 0, AvatarTiming::kFade).Ease(Ease::OutExpo).OnComplete([this] { CloseScreen(); });
}

void AvatarUI::CloseScreen() { Destroy(); }

bool AvatarUI::OnBack() {
    // The back key closes the store like its close button.
    if (!closing_) onCloseScreen();
    return true;
}

}  // namespace spades
