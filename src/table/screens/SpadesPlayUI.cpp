/*
 * Builds the table's fixed furniture (seat panels, pot, table facts, icon buttons, banner, notice)
 * and leads each hand up to its deal. The constructor creates the nodes; Start then fits them to
 * the variant and takes one of three ways: continue a saved game, show the Quick introduction, or
 * call GameStart. GameStart resets the seats, has the distribution screen shuffle, sets up the
 * hand and passes control to that screen's deal routine. Seat texts come from gs._playersUIInfo,
 * and icon button presses meet in onPlayingScreenButtonclick, where the back key also ends when
 * nothing lies over the table.
 */
#include "table/screens/SpadesPlayUI.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "app/engine/Engine.h"
#include "app/engine/Tween.h"
#include "core/Helpers.h"
#include "core/Log.h"
#include "player/GS.h"
#include "player/SettingUI.h"
#include "rules/CardSet.h"
#include "table/screens/HouseRulesList.h"
#include "table/screens/SpadesAlertUI.h"
#include "table/screens/SpadesBackToLobby.h"
#include "table/screens/SpadesCardCell.h"
#include "table/screens/SpadesDistributUI.h"
#include "table/screens/SpadesInfoPopup.h"
#include "table/screens/SpadesScoreUI.h"
#include "table/screens/SpadesWinUI.h"
#include "table/screens/TableKeys.h"
#include "table/screens/TableLayout.h"
#include "table/screens/TableScene.h"
#include "ui/Kit.h"

namespace spades {

SpadesPlayUI* SpadesPlayUI::Inst = nullptr;

using namespace kit;
using namespace kit::Palette;

namespace {
constexpr float kIconButtonSize = 64;
// The badge spans x 47 to 113 in a panel whose right edge is at 118, so the mode name has to move
// left by kModeBesideBadgeX to leave it room.
constexpr Vec2 kHouseBadgeAt{80, 20}, kHouseBadgeSize{66, 26};  // in the table-facts panel, right of the name
constexpr float kModeBesideBadgeX = -34;
// Up to this many characters a seat shows the whole name, shrunk to its box; longer ones
// would shrink past reading, so they show the short form.
constexpr std::size_t kSeatNameWhole = 13;
// In the user's own trick spot, empty on their turn: clear of the hand and of a lifted card.
constexpr Vec2 kHandNoticeAt{0, -70};
constexpr Vec2 kHandNoticeSize{200, 44};  // the least size
constexpr double kHandNoticeGrow = 0.15;
constexpr double kHandNoticeShown = 1.6;  // real time
constexpr double kHandHintShown = 2.5;    // the play hint is longer to read
}  // namespace

SpadesPlayUI::SpadesPlayUI(TableScene& scene) : PlayersData(scene.inPlay.Seats()), scene_(scene) {
    Inst = this;
    scene.playUI = this;
    betCoinRef = TableLayout::betCoinRef;
    player2PosRef = TableLayout::player2PosRef;
    Build();
    scene_.gs.onVibrate = [this] { ShakeUserSeat(); };
    // A tap reported with an empty name leaves the turn prompt up.
    cardTouched_ = scene_.gs.OnCardTap.Subscribe([this](const std::string& name) {
        if (!name.empty()) EndTurnNotice();
    });
    scene.gs.engine.Modals().SetBase(*root_, [this] { return OnBackKey(); });
}

// Deals with one layer per press, from the top down: the result, the last trick, the scorecard,
// then the leave confirmation. It returns true on every path, so the press is always used up here,
// even when the layer found cannot close yet.
bool SpadesPlayUI::OnBackKey() {
    // The game is over at the result: the back key is its LOBBY, never the leave alert.
    if (SpadesWinUI* result = scene_.winUI; result && result->IsOpen()) {
        // Once leaving has begun, further presses are swallowed instead of asking to leave a
        // second time.
        if (!result->IsLeaving()) result->onExitBtnClick();
        return true;
    }
    if (TableKeys* keys = scene_.tableKeys; keys && keys->LastTrickShown()) {
        keys->HideLastTrick();
        return true;
    }
    if (SpadesScoreUI* score = scene_.scoreUI; score && score->root->IsShown()) {
        // Only the scorecard opened during play has a close; at a hand's end it waits.
        if (score->_closeBtn->IsShown() && score->_closeBtn->interactable) onPlayingScreenButtonclick("scoreclose");
        return true;
    }
    // The menu and the Quick introduction are popups: the back key reaches them first.
    onPlayingScreenButtonclick("back");
    return true;
}

SpadesPlayUI::~SpadesPlayUI() {
    // The handler captures this object, so it must not stay behind in gs after the screen is gone.
    scene_.gs.onVibrate = nullptr;
    if (scene_.playUI == this) scene_.playUI = nullptr;
    if (Inst == this) Inst = nullptr;
}

void SpadesPlayUI::ShakeUserSeat() {
    Node* seat = seatPanel[0];
    if (!seat) return;
    // Home is the layout's position, not the panel's current one: a shake begun in the middle of
    // another would otherwise take a displaced spot as its rest.
    const Vec2 home = TableLayout::seatPanel[0];
    NodeRef<Node> ref(seat);
    // A fading sine: the offset is 0 at t = 0, at most half the amplitude at t = 0.5, and 0 again
    // at t = 1, where the (1 - t) factor vanishes. Only x moves. The node is looked up through the
    // reference at each step, since the panel may be gone by then.
    Tween::Value(*seat, 0.0f, 1.0f, TableLayout::kSeatShakeSeconds,
                 [ref, home](float t) {
                     if (Node* n = ref.Get())
                         n->position = {home.x + TableLayout::kSeatShakeAmplitude * (1 - t) *
                                                     std::sin(t * TableLayout::kSeatShakeTurns * 2 * 3.14159265f),
                                        home.y};
                 })
        .Key("shake")
        .Ease(Ease::Linear)
        .OnComplete([ref, home] {
            if (Node* n = ref.Get()) n->position = home;
        });
}

// The name serves as node name and as action, so it has to match a branch of
// onPlayingScreenButtonclick, or the press does nothing. A null icon makes a button without a
// picture, as for the menu, whose bars AddMenuGlyph draws.
Button& SpadesPlayUI::MakeIconButton(Node& parent, const char* name, const char* icon, Vec2 at) {
    return IconButton(parent, name, icon ? icon : "", name, at, kIconButtonSize,
                      [this](const std::string& action) { onPlayingScreenButtonclick(action); });
}

// Three white bars with the soft shadow of the other icons: the menu has no icon picture.
void SpadesPlayUI::AddMenuGlyph(Button& button) {
    Node& glyph = button.Add<Node>("icon");
    glyph.size = {40, 40};
    constexpr float kBarGap = 9;
    // The bars sit at y -9, 0 and 9. Each shade goes in before its bar, 1.5 lower and slightly
    // wider, so that it shows as an edge beneath it.
    for (int i = -1; i <= 1; ++i) {
        Image& shade = glyph.Add<Image>("shade", "solid");
        shade.size = {28, 5};
        shade.position = {0, kBarGap * float(i) - 1.5f};
        shade.color = WithAlpha(kBlack, 0.3f);
        Image& bar = glyph.Add<Image>("bar", "solid");
        bar.size = {26, 4.5f};
        bar.position = {0, kBarGap * float(i)};
    }
}

// Creates every node once, with empty or placeholder texts. Start and the refresh methods fill
// them in later and only switch, move or rescale what is made here, so the stored pointers must
// all be set by the end of this method.
void SpadesPlayUI::Build() {
    Node& bg = scene_.background;
    TableImage = &bg.Add<Image>("felt", "felt/0");
    TableImage->fillParent = true;
    root_ = &bg.Add<Node>("playUI");
    root_->fillParent = true;

    for (int s = 0; s < kSeatCount; ++s) {
        const std::size_t i = std::size_t(s);
        Image& panel = root_->Add<Image>("seat" + std::to_string(s), playerVarients[0]);
        panel.size = TableLayout::kPanelSize;
        panel.sliced = true;
        panel.sliceBorder = 40;
        panel.position = TableLayout::seatPanel[i];
        // Both arrays hold the same image: PlayerBack is used to swap its sprite, seatPanel to
        // move it.
        PlayerBack[i] = &panel;
        seatPanel[i] = &panel;

        Picture(panel, "ring", "glow/ring", {-56, 0}, {92, 92}, WithAlpha(kWhite, 0.5f));
        player_profile[i] = &Picture(panel, "picture", "profile/default", {-56, 0}, {74, 74});
        if (s == 0) {
            // The user's picture opens the avatar store over the table.
            Button& pick = panel.Add<Button>("avatarBtn", "", "avatars");
            pick.position = {-56, 0};
            pick.size = {92, 92};
            // The button is an unseen touch area over the picture; the disabled tint is clear as
            // well, so it does not appear when the button is disabled.
            pick.color = kClear;
            pick.disabledTint = kClear;
            pick.onAction = [this](const std::string& a) {
                scene_.gs.PlaySFX(SoundClip::kClick);
                scene_.gs.openers.Open(a);
            };
        }
        // Kept inside the panel's border, clear of the dealer badge: a long name shrinks.
        player_name[i] = &Label(panel, "name", "", {34, 25}, 20, kCream,
                                {.bold = true, .align = TextAlign::Left, .box = {100, 26}, .shrinkToFit = true});
        Picture(panel, "coin", "coin", {-12, -2}, {22, 22});
        player_chip[i] =
            &Label(panel, "chips", "", {52, -2}, 18, kGold, {.bold = true, .align = TextAlign::Left, .box = {108, 24}});

        player_bid[i] = &Badge(panel, "bidPill", "00/00", {38, -29}, {86, 30}, 18);
        player_bid[i]->bold = false;

        // The user's panel sits in the screen's corner: its marker goes on the inner side.
        Image& dealerTag = Picture(panel, "dealer", "badge/dealer", s == 0 ? Vec2{104, 44} : Vec2{-104, 44}, {40, 40});
        // Hidden by scale, not by SetActive: showing the dealer means setting this one tag to 1,
        // and ResetPlayerBidandDealer puts them all back to 0.
        dealerTag.scale = {0, 0};
        DealerTag[i] = &dealerTag;
    }
    player2Pos = seatPanel[2];

    // The pot, between the top seat and the trick.
    Image& pot = Panel(*root_, "pot", "panel/pill", betCoinRef, {170, 44}, kPillSlice);
    Picture(pot, "coin", "chips", {-62, 2}, {40, 36});
    TableBootvalue = &Label(pot, "boot", "0", {14, 0}, 22, kGold, {.bold = true});

    // Table facts, top left.
    Image& info = Panel(*root_, "tableInfo", "panel/dark", TableLayout::infoPanel, {236, 92}, 30);
    Mode = &Label(info, "mode", "", {0, 22}, 26, kGold, {.bold = true});
    houseRulesBadge = &TextButton(info, "houseRules", "button/gold", "houseRules", "HOUSE", kHouseBadgeAt,
                                  kHouseBadgeSize, 14, [this](const std::string&) {
                                      // An open list is recognised by its node name, so a second
                                      // press does not stack another. The name has to stay the one
                                      // the list is created with.
                                      if (scene_.popups.FindChild("houseRulesList")) return;
                                      scene_.gs.PlaySFX(SoundClip::kClick);
                                      OpenHouseRulesList(scene_);
                                  });
    houseRulesBadge->SetActive(false);
    // The points and spadesLBL share the same spot at y -18. Start shows exactly one of them:
    // spadesLBL in Quick, the points otherwise.
    Node& points = info.Add<Node>("points");
    points.position = {0, -18};
    Label(points, "label", "Points", {-62, 0}, 17, kMuted);
    TablePointvalue = &Label(points, "value", "", {36, 0}, 20);
    spadesLBL = &Label(info, "spadesLBL", "One hand takes the pot", {0, -18}, 17, kMuted);
    spadesLBL->SetActive(false);

    btnBack = &MakeIconButton(*root_, "back", "icon/back", TableLayout::backButton);
    btnMenu = &MakeIconButton(*root_, "menu", nullptr, TableLayout::menuButton);
    AddMenuGlyph(*btnMenu);
    btnScore = &MakeIconButton(*root_, "score", "icon/score", TableLayout::scoreButton);
    btnInfo = &MakeIconButton(*root_, "info", "icon/info", TableLayout::infoButton);
    btnInfo->SetActive(false);
    btnSettings = &MakeIconButton(*root_, "settings", "icon/settings", TableLayout::settingsButton);

    Image& banner = Panel(*root_, "gameStart", "panel/ribbon", TableLayout::gameStartLabel, {460, 84}, 96);
    banner.scale = {0, 0};
    GameStartLabel = &banner;
    GameStartTime = &Label(banner, "text", "", {0, 4}, 26, kInk, {.bold = true, .shadow = false});

    Image& notice = Panel(*root_, "handNotice", "panel/dark", kHandNoticeAt, kHandNoticeSize, 20);
    notice.SetScale(0);
    handNotice = &notice;
    handNoticeText = &Label(notice, "text", "", {0, 1}, 22, kGold, {.bold = true});
}

void SpadesPlayUI::ShowHandNotice(const std::string& text, bool longer) {
    // The text is set even while an older notice is still up: the new one replaces it, there is no
    // queue.
    handNoticeText->text = text;
    // The pill fits its word: the bold face runs about 0.6 of its size per character.
    handNotice->size.x = std::max(kHandNoticeSize.x, float(text.size()) * 22 * 0.6f + 48);
    // Drops the hide still pending from an earlier notice, which would otherwise cut this one
    // short.
    handNotice->CancelInvoke("hide");
    Tween::Scale(*handNotice, 1.0f, kHandNoticeGrow).From(0.6f).Ease(Ease::OutBack);
    // The turn's prompt waits for the user (EndTurnNotice); other notices go by themselves.
    if (text == kYourTurnText) return;
    handNotice->Invoke(
        "hide", longer ? kHandHintShown : kHandNoticeShown, [this] { HideHandNotice(); }, true);
}

void SpadesPlayUI::HideHandNotice() { Tween::Scale(*handNotice, 0.0f, kHandNoticeGrow).Ease(Ease::InQuad); }

// The text stays in place after hiding, so the scale is checked too; without that, each later tap
// would start the hiding again. Any other notice is left to its own timer.
void SpadesPlayUI::EndTurnNotice() {
    if (handNoticeText->text == kYourTurnText && handNotice->scale.x > 0) HideHandNotice();
}

// handsBegun_ is counted only when there is no scorecard, so callers should ask here and not read
// the counter directly.
int SpadesPlayUI::HandNumber() const { return scene_.scoreUI ? scene_.scoreUI->HandCount() : handsBegun_; }

void SpadesPlayUI::Start() {
    GS& gs = scene_.gs;
    const Varient variant = gs._tableInfo._varient;
    ShowTableCloth();
    const bool quick = variant == Varient::Quick;
    // Hiding the value's parent takes its "Points" label along.
    TablePointvalue->Parent()->SetActive(!quick);
    btnInfo->SetActive(quick);
    // The info button appears only in Quick, and the settings button makes room for it.
    btnSettings->position = quick ? TableLayout::settingsButtonBesideInfo : TableLayout::settingsButton;
    spadesLBL->SetActive(quick);
    btnScore->SetActive(scene_.scoreUI != nullptr);
    btnMenu->SetActive(scene_.menuUI != nullptr);
    Mode->text = VariantLabel(variant);
    // The badge only where the rules differ from the variant's own.
    const bool house = !HouseRuleLines(gs.tableRules, variant).empty();
    houseRulesBadge->SetActive(house);
    Mode->position.x = house ? kModeBesideBadgeX : 0;
    InitPlayUI();
    SetPlayer2Pos();
    // Moving the pointer empties gs.tableToResume, so the next Start begins a new game instead of
    // continuing the same save again. A saved game also goes before the Quick introduction.
    if (std::shared_ptr<const SavedTable> saved = std::move(gs.tableToResume))
        ResumeGame(*saved);
    else if (quick && gs.isQuickFirstTime && scene_.infoPopup)
        scene_.infoPopup->Show(true);
    else
        GameStart();
}

void SpadesPlayUI::ShowTableCloth() {
    const GS& gs = scene_.gs;
    // The sign is tested before the conversion to an unsigned type, where a negative index would
    // become a huge one. A bad index keeps the cloth already shown.
    if (gs.TableIndex >= 0 && std::size_t(gs.TableIndex) < gs.TableSprites.size())
        TableImage->sprite = gs.TableSprites[std::size_t(gs.TableIndex)];
    else
        Log::Warning("Table cloth index out of range: " + std::to_string(gs.TableIndex));
}

// Each part updates on its own: a seat without detail keeps its name and chips, and an empty pp
// keeps the current picture. A seat with no entry is skipped silently.
void SpadesPlayUI::RefreshSeat(int seat) {
    GS& gs = scene_.gs;
    if (seat < 0 || std::size_t(seat) >= gs._playersUIInfo.size()) return;
    const TablePlayerUIInfo& info = gs._playersUIInfo[std::size_t(seat)];
    const std::size_t i = std::size_t(seat);
    if (info.detail) {
        player_name[i]->text = FittedName(info.detail->username, kSeatNameWhole);
        player_chip[i]->text = FormatNumber(info.detail->chip);
    }
    if (!info.pp.empty()) player_profile[i]->sprite = info.pp;
}

void SpadesPlayUI::ShowSeatTricks(int seat, const std::string& madeAndBid) {
    if (seat < 0 || seat >= kSeatCount) return;
    player_bid[std::size_t(seat)]->text = madeAndBid;
}

void SpadesPlayUI::ShowPot(int64_t amount) { TableBootvalue->text = FormatN0(amount); }

void SpadesPlayUI::ShowBanner(const std::string& text) { GameStartTime->text = text; }

// Only the height goes to 0, so the banner folds flat at full width and unfolds from there at the
// next hand; the very first time it grows from a point.
void SpadesPlayUI::HideBanner() {
    Tween::Scale(*GameStartLabel, Vec2{1, 0}, PlayTiming::kStartLabelGrow).Ease(Ease::OutExpo);
}

Vec2 SpadesPlayUI::SeatChipsPosition(int seat) const {
    // An out-of-range seat gets the nearest valid one: -1 gives seat 0's position.
    return player_chip[std::size_t(std::clamp(seat, 0, kSeatCount - 1))]->WorldPosition();
}

void SpadesPlayUI::InitPlayUI() {
    GS& gs = scene_.gs;
    for (int s = 0; s < kSeatCount; ++s) RefreshSeat(s);
    if (gs._tableInfo._varient == Varient::Solo)
        for (Image* back : PlayerBack) back->sprite = playerVarients[1];
    SetTableInfo(gs._tableInfo.boot_amount);
}

void SpadesPlayUI::SetPlayer2Pos() {
    if (player2Pos) player2Pos->position = player2PosRef[0];
}

// The amount goes to the pot alone; the trick limits are read from gs._tableInfo. A new table
// passes the boot amount, a continued game the ledger's pot.
void SpadesPlayUI::SetTableInfo(int64_t amount) {
    const TableInfo& t = scene_.gs._tableInfo;
    TablePointvalue->text = std::to_string(t.min_trick) + " / " + std::to_string(t.max_trick);
    TableBootvalue->text = FormatN0(amount);
}

// The order matters. InitPlayer must read the hand number before this hand is counted, and the
// cards must be given out before SetDealerTagAndGameLabel, which passes Dealt() to the new hand.
void SpadesPlayUI::GameStart() {
    InitPlayer();
    if (scene_.scoreUI)
        scene_.scoreUI->InstantiateProfileData();
    else
        ++handsBegun_;
    ResetPlayerBidandDealer();
    scene_.distributUI->CardassignToPlayer();
    SetDealerTagAndGameLabel();
}

void SpadesPlayUI::ResumeGame(const SavedTable& saved) {
    GS& gs = scene_.gs;
    std::string why;
    if (!scene_.Restore(saved, &why)) {
        // The store's copy was checked before the offer; this is a table that changed since.
        Log::Error("The saved game could not be put back on the table (" + why + "); it counts as left");
        // Nothing below may run after a failed restore: the game is closed as left midway and the
        // player goes back to the dashboard.
        LeaveGameMidway(gs);
        gs.ShowToastMsg(kTableNotRestoredText, ToastDuration::kLong);
        gs.LoadNextScene("Dashboard");
        return;
    }
    Log::Message("Continuing the saved " + std::string(VariantName(saved.table._varient)) + " game at hand " +
                 std::to_string(saved.HandNumber()));
    if (scene_.scoreUI)
        scene_.scoreUI->RestorePages(saved.scoredHands, saved.handInPlay);
    else
        handsBegun_ = saved.HandNumber();
    ResetPlayerBidandDealer();
    // Start filled the pot and the seats before the restore, so both are written again from the
    // restored state.
    SetTableInfo(scene_.ledger.Pot());
    for (int s = 0; s < kSeatCount; ++s) RefreshSeat(s);
    // Saved between two hands: there is no dealer or trick to bring back, so the scored hand's
    // page is shown and ResumeHand is not called.
    if (!saved.handInPlay) {
        if (scene_.scoreUI) scene_.scoreUI->ShowHandScored();
        return;
    }
    dealer = saved.dealer;
    DealerTag[std::size_t(dealer)]->SetScale(1);
    scene_.distributUI->ResumeHand();
}

void SpadesPlayUI::InitPlayer() {
    // Taken before this hand's scorecard entry: the hand's records are made when it begins.
    firstHandOfGame_ = HandNumber() == 0;
}

void SpadesPlayUI::ResetPlayerBidandDealer() {
    for (Text* bid : player_bid) bid->text = "00/00";
    for (Image* tag : DealerTag) tag->scale = {0, 0};
}

void SpadesPlayUI::SetDealerTagAndGameLabel() {
    // The dealer is drawn anew for each hand, not passed on from the last one. It uses the scene's
    // own generator, so an extra draw before this point changes who deals for the same sequence.
    dealer = RandomRange(0, kSeatCount - 1, scene_.rng);
    SpadesDistributUI& distribut = *scene_.distributUI;
    scene_.inPlay.NewHand(scene_.gs._tableInfo._varient, dealer, distribut.Dealt(), firstHandOfGame_,
                          scene_.gs.tableRules);
    // By now this hand has been counted, so the first one reads 1 here, where InitPlayer still saw
    // 0.
    if (HandNumber() <= 1) {
        if (scene_.recording) ++scene_.recording->games;
        scene_.NewGame();
    }
    DealerTag[std::size_t(dealer)]->SetScale(1);
    Tween::Scale(*GameStartLabel, 1.0f, PlayTiming::kStartLabelGrow).Ease(Ease::OutExpo);
    GameStartTime->text = kGameStartingText;
    // The routine runs on the distribution screen's node; from here on that screen leads the hand.
    distribut.Root().StartRoutine(distribut.StartCardDistribution());
}

// Takes the action names of the icon buttons, plus "scoreclose" and the "back" sent by OnBackKey;
// an unknown name is ignored. The optional screens are checked for null before use.
void SpadesPlayUI::onPlayingScreenButtonclick(const std::string& name) {
    GS& gs = scene_.gs;
    if (name == "back") {
        gs.PlaySFX(SoundClip::kClick);
        SpadesAlertUI::OpenLeaveConfirmation(gs, scene_.popups, kTableLeaveMessage);
    } else if (name == "menu") {
        gs.PlaySFX(SoundClip::kClick);
        if (scene_.menuUI) scene_.menuUI->Show(true);
    } else if (name == "settings") {
        gs.PlaySFX(SoundClip::kClick);
        // Settings already open are not opened a second time, though the click still sounds.
        if (!gs.engine.Modals().Find<SettingUI>()) SettingUI::Open(gs, scene_.popups);
    } else if (name == "info") {
        gs.PlaySFX(SoundClip::kClick);
        if (scene_.infoPopup) scene_.infoPopup->Show(true);
    } else if (name == "score") {
        // The click is played here only when there is no scorecard to take the press; "scoreclose"
        // works the same way.
        if (scene_.scoreUI)
            scene_.scoreUI->ShowScorecard();
        else
            gs.PlaySFX(SoundClip::kClick);
    } else if (name == "scoreclose") {
        if (scene_.scoreUI)
            scene_.scoreUI->CloseScorecard();
        else
            gs.PlaySFX(SoundClip::kClick);
    }
}

}  // namespace spades
