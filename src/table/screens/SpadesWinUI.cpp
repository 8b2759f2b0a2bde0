/*
 * Pays out a finished game and shows its result over the table. SettleGame works out the payout
 * from the seats' total points, puts chips, level progress and the history entry into one wallet
 * change and keeps the numbers in payout_. OpenWinUI settles first if that has not happened yet,
 * then builds the partnership or the Solo panel, whose cells only format what payout_ holds. The
 * flag paidOut_ guards the payment, shown_ the display and leaving_ the way out, so each happens
 * once per screen. Level-up screens are held from settlement until the result opens or this object
 * is destroyed.
 */
#include "table/screens/SpadesWinUI.h"

#include <algorithm>

#include "app/engine/SceneFind.h"
#include "app/engine/Tween.h"
#include "core/Config.h"
#include "core/Helpers.h"
#include "core/LocalTime.h"
#include "core/Log.h"
#include "player/GS.h"
#include "player/LevelManager.h"
#include "player/LevelQuestGS.h"
#include "player/LevelUpPopup.h"
#include "player/QuestManager.h"
#include "table/screens/SpadesPlayUI.h"
#include "table/screens/SpadesScoreUI.h"
#include "table/screens/TableScene.h"
#include "table/screens/TableSetup.h"
#include "ui/Kit.h"
#include "ui/Preloader.h"

namespace spades {

using namespace kit;
using namespace kit::Palette;

// The constructor sets this pointer and the destructor clears it, so it is null while no result
// screen exists.
SpadesWinUI* SpadesWinUI::Inst = nullptr;

namespace {

constexpr float kPanelWidth = 1000, kPanelHeight = 610;
// Measured from the panel's centre: -305 + 58 = -247, which puts the button row 58 above the
// panel's lower edge.
constexpr float kButtonsY = -kPanelHeight * 0.5f + 58;
// A partnership card: its back reaches below the seats' rows for the points.
constexpr Vec2 kCardSize{440, 424};
// With this centre the 424 high back runs from y 200 down to -224, so the points text at -184
// still lies on it.
constexpr float kCardBackY = -12;

// A draw shows every change in the neutral colour, even a nonzero one. Otherwise the sign decides,
// and zero is neutral too.
Color ChangeColor(int64_t shown, bool draw) {
    if (draw || shown == 0) return kCream;
    return shown > 0 ? kGain : kLoss;
}

// The net change with its sign, so a gain and a loss read the same way.
std::string NetText(int64_t net) { return (net > 0 ? "+" : "") + FormatNumber(net); }
// A seat that was paid nothing gets an empty line rather than a zero payout.
std::string GrossText(int64_t paid) { return paid > 0 ? "payout " + FormatNumber(paid) : std::string(); }

// A seat on a result panel: ring, picture, name, and the chip change in a pill.
struct SeatView {
    Image* picture;
    Text* name;
    Text* chips;
    Text* gross;
};
// Positions inside are relative to the seat node, so both panels can share this layout. The
// returned pointers refer to nodes under parent and must not be used after that tree is destroyed.
SeatView MakeSeat(Node& parent, Vec2 at, Color ring, bool user) {
    Node& seat = parent.Add<Node>("seat");
    seat.position = at;
    Picture(seat, "ring", "glow/ring", {0, 44}, {126, 126}, ring);
    Image& pic = Picture(seat, "picture", "profile/default", {0, 44}, {96, 96});
    Text& name = Label(seat, "name", "", {0, -34}, 21, user ? kGold : kCream, {.bold = user, .box = {180, 28}});
    Panel(seat, "pill", "panel/pill", {0, -78}, {168, 44}, 22);
    Image& coin = Picture(seat, "coin", "coin", {-62, -78}, {30, 30});
    (void)coin;
    Text& chips = Label(seat, "chips", "", {12, -78}, 22, kCream, {.box = {130, 40}});
    Text& gross = Label(seat, "gross", "", {0, -112}, 16, kMuted, {.box = {180, 22}});
    return {&pic, &name, &chips, &gross};
}

// A seat beyond the list or without a detail record yields an empty name. SettleGame uses this
// too, so the history entry holds the same filtered names as the panel.
std::string SeatName(const std::vector<TablePlayerUIInfo>& seats, size_t s) {
    return s < seats.size() && seats[s].detail ? FilterTxt(seats[s].detail->username) : std::string();
}
// Falls back to the default picture when the seat is absent or has no picture of its own.
std::string SeatPicture(const std::vector<TablePlayerUIInfo>& seats, size_t s) {
    return s < seats.size() && !seats[s].pp.empty() ? seats[s].pp : std::string("profile/default");
}

}  // namespace

// ---------------------------------------------------------------- partnership panel

SpadesNormalWinCell::SpadesNormalWinCell(Node& parent) {
    root = &parent.Add<Node>("normalWinCell");
    root->size = {kPanelWidth - 60, 420};
    for (int side = 0; side < 2; ++side) {
        const float x = side == 0 ? -235 : 235;
        const Color tint = side == 0 ? kTeamUs : kTeamThem;
        Node& card = root->Add<Node>(side == 0 ? "left" : "right");
        card.position = {x, 20};
        card.size = {kCardSize.x, kCardSize.y};
        Image& halo = Picture(card, "halo", "glow", {0, 20}, {600, 560}, kHalo);
        // Stays off, like the winner node below, until PlayWinner turns on the pair for one side.
        // After a draw both pairs remain off.
        halo.SetActive(false);
        Panel(card, "back", "panel/dark", {0, kCardBackY}, kCardSize, 40);
        // The winner's light: a warm glow inside the card and a gold frame on its edge that breathe.
        Node& win = card.Add<Node>("winner");
        win.fillParent = true;
        win.SetActive(false);
        Picture(win, "glow", "glow", {0, 60}, {420, 300}, kHalo);
        Panel(win, "frame", "panel/frame", {0, kCardBackY}, kCardSize, 40, kGold);
        Picture(win, "trophy", "icon/trophy", {-150, 108}, {48, 48}, kGold);
        Picture(win, "trophy2", "icon/trophy", {150, 108}, {48, 48}, kGold);
        (side == 0 ? leftWin : rightWin) = &win;
        (side == 0 ? leftHalo : rightHalo) = &halo;
        Panel(card, "band", "solid", {0, 168}, {404, 6}, 0, tint);
        Label(card, "side", side == 0 ? "YOUR TEAM" : "OPPONENTS", {0, 148}, 18, tint, {.bold = true});
        Text& verdict = Label(card, "verdict", "", {0, 108}, 44, kCream, {.bold = true});
        verdict.outline.enabled = true;
        verdict.outline.color = WithAlpha(kBlack, 0.5f);
        (side == 0 ? LeftLabel : RightLabel) = &verdict;
        for (int k = 0; k < 2; ++k) {
            const size_t seat = size_t(side + 2 * k);  // 0, 2 | 1, 3
            SeatView v = MakeSeat(card, {k == 0 ? -104.0f : 104.0f, -12}, tint, seat == 0);
            // Stored by seat number and not by card position, so filling the panel can loop over
            // seats 0 to 3 without knowing the sides.
            profileImgs[seat] = v.picture;
            userNames[seat] = v.name;
            chips[seat] = v.chips;
            gross[seat] = v.gross;
        }
        // Clear of the payout line above it: the card reaches further down than the seats.
        Label(card, "pointsTitle", "TOTAL POINTS", {0, -152}, 16, kMuted);
        totalPoint[size_t(side)] = &Label(card, "points", "", {0, -184}, 34, kGold, {.bold = true});
    }
}

// Expects leftWin or rightWin. The matching halo is found by comparing addresses, so a node other
// than leftWin lights the right halo. Opacity is set before each tween because the tween is given
// only its end value: the glow swings between 0.35 and 0.8, the halo between 0.25 and 0.6.
void SpadesNormalWinCell::PlayWinner(Node& glow) {
    glow.SetActive(true);
    glow.opacity = 0.35f;
    Tween::Fade(glow, 0.8f, WinTiming::kWinnerPulse).Ease(Ease::InOutSine).Loop(-1).PingPong();
    Node* halo = &glow == leftWin ? leftHalo : rightHalo;
    halo->SetActive(true);
    halo->opacity = 0.25f;
    Tween::Fade(*halo, 0.6f, WinTiming::kWinnerPulse).Ease(Ease::InOutSine).Loop(-1).PingPong();
}

// Needs the cell's constructor to have filled the text pointers for all seats. Chip changes are
// written per seat, while the verdict and the points are written per side.
void SpadesNormalWinCell::AddNormalWinCell(const GamePayout& payout) {
    const bool draw = payout.verdict == PartnerVerdict::Draw;
    for (size_t s = 0; s < kSeatCount; ++s) {
        chips[s]->text = NetText(payout.shown[s]);
        chips[s]->bold = payout.bold[s];
        chips[s]->color = ChangeColor(payout.shown[s], draw);
        gross[s]->text = GrossText(payout.paid[s]);
    }
    switch (payout.verdict) {
        case PartnerVerdict::Draw:
            LeftLabel->text = "DRAW";
            RightLabel->text = "DRAW";
            LeftLabel->color = RightLabel->color = kCream;
            break;
        case PartnerVerdict::UserSideWins:
            LeftLabel->text = "Winner";
            RightLabel->text = "Loser";
            LeftLabel->color = kGold;
            RightLabel->color = kMuted;
            PlayWinner(*leftWin);
            break;
        case PartnerVerdict::OtherSideWins:
            RightLabel->text = "Winner";
            LeftLabel->text = "Loser";
            RightLabel->color = kGold;
            LeftLabel->color = kMuted;
            PlayWinner(*rightWin);
            break;
    }
    // In a partnership game entries 0 and 1 are the two sides' totals, the user's side first. The
    // Solo panel reads the same array by seat.
    totalPoint[0]->text = std::to_string(payout.totalPoints[0]);
    totalPoint[1]->text = std::to_string(payout.totalPoints[1]);
}

// ---------------------------------------------------------------- Solo panel

SpadesSoloWinCell::SpadesSoloWinCell(Node& parent) {
    root = &parent.Add<Node>("soloWincell");
    root->size = {kPanelWidth - 60, 420};
    for (size_t s = 0; s < kSeatCount; ++s) {
        Node& card = root->Add<Node>("seat" + std::to_string(s));
        // Gives x = -339, -113, 113 and 339. The step of 226 leaves a gap of 16 between cards 210
        // wide, and the row is centred on the panel.
        card.position = {-339.0f + 226.0f * float(s), 20};
        card.size = {210, 400};
        // Seat 0 is the user's, and its card is tinted whatever the result is.
        Panel(card, "back", "panel/dark", {0, 0}, {210, 400}, 40, s == 0 ? kWinnerCard : Color{});
        Image& trophy = Picture(card, "trophy", "icon/trophy", {0, 152}, {64, 64}, kGold);
        // Starts at scale 0, so a seat without a trophy shows none. AddSoloWinCell grows it for
        // the seats that earned one.
        trophy.SetScale(0);
        WinTrophy[s] = &trophy;
        SeatView v = MakeSeat(card, {0, 30}, s == 0 ? kGold : kMuted, s == 0);
        profileImgs[s] = v.picture;
        userNames[s] = v.name;
        chips[s] = v.chips;
        gross[s] = v.gross;
        Label(card, "pointsTitle", "POINTS", {0, -112}, 16, kMuted);
        totalPoint[s] = &Label(card, "points", "", {0, -146}, 34, kGold, {.bold = true});
    }
}

void SpadesSoloWinCell::AddSoloWinCell(const GamePayout& payout) {
    for (size_t s = 0; s < kSeatCount; ++s) {
        totalPoint[s]->text = std::to_string(payout.totalPoints[s]);
        chips[s]->text = NetText(payout.shown[s]);
        chips[s]->bold = payout.bold[s];
        // Passes false for the draw flag, so in Solo any nonzero change is coloured as a gain or a
        // loss.
        chips[s]->color = ChangeColor(payout.shown[s], false);
        gross[s]->text = GrossText(payout.paid[s]);
        if (payout.trophy[s]) Tween::Scale(*WinTrophy[s], 1.0f, WinTiming::kPanelIn).Ease(Ease::OutBack).Delay(0.3);
    }
    // True whenever the user received a payout, which in Solo includes second place, not just
    // first.
    isWin = payout.userPaid;
}

// ---------------------------------------------------------------- the screen

SpadesWinUI::SpadesWinUI(TableScene& scene) : scene_(scene) {
    Inst = this;
    scene.winUI = this;
    Build();
}

SpadesWinUI::~SpadesWinUI() {
    if (scene_.winUI == this) scene_.winUI = nullptr;
    // Cleared only if it still points here, so a newer screen created before this one is destroyed
    // keeps its registration. The same holds for scene_.winUI above.
    if (Inst == this) Inst = nullptr;
    // A table closed between the settlement and the result lets its level-up screen come.
    if (paidOut_ && !shown_)
        if (LevelManager* levels = RunLevels(scene_.gs)) levels->HoldScreens(false);
}

// Scale is the open flag: Build sets 0 and OpenWinUI sets 1 before the fade starts, so the screen
// counts as open while it is still transparent.
bool SpadesWinUI::IsOpen() const { return rectTrans->scale.x > 0; }

void SpadesWinUI::Build() {
    rectTrans = &scene_.popups.Add<Node>("result");
    rectTrans->fillParent = true;
    rectTrans->SetScale(0);
    // The fade works on this child and not on rectTrans. The confetti hangs on rectTrans directly
    // and so is not dimmed by the fade.
    _UI = &rectTrans->Add<Node>("_UI");
    _UI->fillParent = true;
    _UI->opacity = 0;

    Image& dim = Panel(*_UI, "dim", "solid", {0, 0}, kCanvasSize, 0, kNight);
    dim.opacity = 0.78f;
    dim.fillParent = true;
    dim.raycastTarget = true;

    Image& panel = Panel(*_UI, "panel", "panel/dark", {0, -14}, {kPanelWidth, kPanelHeight}, 40);
    Image& ribbon = Panel(panel, "ribbon", "panel/ribbon", {0, kPanelHeight * 0.5f - 2}, {500, 88}, 0);
    title = &Label(ribbon, "title", "RESULT", {0, 6}, 32, kInk, {.bold = true});
    title->shadow.enabled = false;
    // The house rules the game was played by, under the ribbon (nothing at standard rules).
    const Varient variant = scene_.gs._tableInfo._varient;
    // Read while the screen is built and not refreshed when it opens, so the table's variant and
    // rules must be in gs before the constructor runs.
    const RuleSet& rules = scene_.gs.tableRules;
    rulesText =
        &Label(panel, "rulesText", HouseRuleLines(rules, variant).empty() ? "" : RulesInForceText(rules, variant),
               {0, kPanelHeight * 0.5f - 64}, 16, kMuted, {.box = {kPanelWidth - 120, 24}, .shrinkToFit = true});

    cellParent = &panel.Add<Node>("cellParent");
    cellParent->position = {0, 10};
    cellParent->size = {kPanelWidth - 60, 420};

    exitBtn = &TextButton(panel, "exitBtn", "button/red", "exit", "LOBBY", {-160, kButtonsY}, {260, 74}, kButtonFont,
                          [this](const std::string&) { onExitBtnClick(); });
    continueBtn = &TextButton(panel, "continueBtn", "button/green", "continue", "PLAY AGAIN", {160, kButtonsY},
                              {260, 74}, kButtonFont, [this](const std::string&) { onContinueBtnClick(); });

    // Confetti from both top corners, stars from the middle.
    const std::array<Color, 4> colours = {kGold, kTeamUs, kTeamThem, kGain};
    // Burst 0 throws stars upward from the middle, at 30 to 150 degrees. The others alternate
    // corners by parity: 1 and 3 start at x 560 and fly at 200 to 280 degrees, 2 starts at x -560
    // and flies at -20 to 60, so both sides aim inward.
    for (size_t i = 0; i < colours.size(); ++i) {
        auto& burst = rectTrans->Add<ParticleBurst>("confetti" + std::to_string(i), i == 0 ? "star" : "solid");
        const bool left = i % 2 == 0;
        burst.position = i == 0 ? Vec2{0, 250} : Vec2{left ? -560.0f : 560.0f, 330};
        burst.color = colours[i];
        burst.angleMin = i == 0 ? 30 : (left ? -20 : 200);
        burst.angleMax = i == 0 ? 150 : (left ? 60 : 280);
        burst.speedMin = 250;
        burst.speedMax = 650;
        burst.gravity = 520;
        burst.lifetime = 2.4f;
        burst.particleSize = i == 0 ? 26 : 13;
        burst.spinMax = 360;
        // Uses the scene's look generator, so confetti takes no numbers from scene_.rng, which
        // RecordProgress draws on.
        burst.random = &scene_.look;
        _particleList.push_back(&burst);
    }
}

void SpadesWinUI::HideScoreCard() {
    if (scene_.scoreUI) scene_.scoreUI->RemoveAllPages();
}

void SpadesWinUI::changeAlpha(float value) { _UI->opacity = value; }

void SpadesWinUI::PlayParticles() {
    for (ParticleBurst* p : _particleList) p->Emit(p->sprite == "star" ? 24 : 70);
    // Starts at 1 because the first burst is emitted just above. Repeat k follows after k times
    // kCelebrationRepeat and is smaller: 12 stars instead of 24, and 40 pieces instead of 70.
    for (int k = 1; k < WinTiming::kCelebrationBursts; ++k)
        rectTrans->Invoke("celebrate" + std::to_string(k), WinTiming::kCelebrationRepeat * k, [this] {
            for (ParticleBurst* p : _particleList) p->Emit(p->sprite == "star" ? 12 : 40);
        });
}

// May run ahead of OpenWinUI, which calls it again and then just meets the guard. The final points
// must already be in scene_.inPlay, since the totals are read here once.
void SpadesWinUI::SettleGame() {
    if (paidOut_) return;  // the pot is paid once per game
    GS& gs = scene_.gs;
    const TableInfo& table = gs._tableInfo;
    // Starts at zero, so a seat missing from the game in play settles with 0 points. Missing
    // players likewise stay null in the array below.
    std::array<int32_t, kSeatCount> totals{};
    for (size_t s = 0; s < kSeatCount && s < scene_.inPlay.Seats().size(); ++s)
        totals[s] = scene_.inPlay.Seats()[s].handDetail.TotalPoints;
    auto& seats = gs._playersUIInfo;
    std::array<PlayerInfo*, kSeatCount> players{};
    for (size_t s = 0; s < kSeatCount && s < seats.size(); ++s) players[s] = seats[s].detail;
    // Chips, the won game, quests and level progress: one commit, so a kill anywhere leaves
    // the whole result stored or none of it.
    if (LevelManager* levels = RunLevels(scene_.gs)) levels->HoldScreens(true);
    Wallet::Change change = gs.wallet.Begin();
    payout_ = scene_.ledger.Settle(table._varient, table.boot_amount, totals, players, gs.myProfile);
    // Credits the gross amount in paid, while the panel and the history entry show the net change
    // in shown. Swapping the two would pay the wrong sum.
    for (size_t s = 0; s < kSeatCount; ++s) change.Seat(ChipReason::Payout, players[s], payout_.paid[s]);
    paidOut_ = true;
    // Receives the still open change, so the level chips are part of the same commit as the
    // payout.
    RecordProgress(payout_, change);
    // The game's history entry goes with its result.
    HistoryGame kept;
    kept.date = gs.platform.localTime ? FormatLocalDateTime(gs.platform.localTime()) : std::string();
    kept.variant = table._varient;
    kept.stake = table.boot_amount;
    for (size_t s = 0; s < kSeatCount; ++s) kept.seats[s] = SeatName(seats, s);
    kept.scores = totals;
    kept.chips = payout_.shown[0];
    kept.balance = gs.myProfile.myInfo.chip;
    kept.won = payout_.userWonGame;
    kept.tally = scene_.gameTally;
    kept.hands = scene_.gameHands;
    // The entry is moved into the closure because it must outlive this local variable. Nothing
    // after this line may read kept.
    change.Stage([kept = std::move(kept)](PrefsStore& store) { GameHistory::Write(store, kept); });
    change.Commit();
}

void SpadesWinUI::OpenWinUI() {
    if (shown_) return;
    SettleGame();
    shown_ = true;
    // Comes after shown_ is set. From here on the destructor no longer releases the hold, as it
    // has been released already.
    if (LevelManager* levels = RunLevels(scene_.gs)) levels->HoldScreens(false);
    GS& gs = scene_.gs;
    gs.PlaySFX(SoundClip::kResult);
    rectTrans->SetScale(1);
    HideScoreCard();
    Tween::Value(*_UI, 0.0f, 1.0f, WinTiming::kFadeIn, [this](float v) { changeAlpha(v); })
        .Ease(Ease::OutExpo)
        .Key("fade");
    auto& seats = gs._playersUIInfo;

    // The cells keep raw pointers into these children, so both cell objects are dropped right
    // after and before a new one is built.
    cellParent->DestroyChildren();
    normalCell.reset();
    soloCell.reset();
    const bool solo = gs._tableInfo._varient == Varient::Solo;
    // A generic lambda, because the two cell types share no base here but both have userNames and
    // profileImgs indexed by seat.
    auto fillSeats = [&](auto& cell) {
        for (size_t s = 0; s < kSeatCount; ++s) {
            cell.userNames[s]->text = SeatName(seats, s);
            cell.profileImgs[s]->sprite = SeatPicture(seats, s);
        }
    };
    if (solo) {
        soloCell = std::make_unique<SpadesSoloWinCell>(*cellParent);
        fillSeats(*soloCell);
        soloCell->AddSoloWinCell(payout_);
    } else {
        normalCell = std::make_unique<SpadesNormalWinCell>(*cellParent);
        fillSeats(*normalCell);
        normalCell->AddNormalWinCell(payout_);
    }

    // In Solo the trophy is tested before the payment: a paid user without a trophy gets second
    // place, and an unpaid one gets game over. Partnership titles follow the verdict alone.
    if (payout_.variant == Varient::Solo)
        title->text = payout_.trophy[0] ? "YOU WIN!" : payout_.userPaid ? "SECOND PLACE" : "GAME OVER";
    else
        title->text = payout_.verdict == PartnerVerdict::Draw           ? "DRAW"
                      : payout_.verdict == PartnerVerdict::UserSideWins ? "YOU WIN!"
                                                                        : "YOU LOSE";
    // cellParent was emptied above, so its last child is the root of the cell just built,
    // whichever layout that is.
    Node& panelCell = *cellParent->Children().back();
    panelCell.SetScale(0.6f);
    Tween::Scale(panelCell, 1.0f, WinTiming::kPanelIn).Ease(Ease::OutBack);

    // In Solo any payout to the user brings confetti, second place included. In a partnership game
    // being paid is not enough, and questWin must be set as well.
    if (payout_.userPaid && (solo || payout_.questWin)) PlayParticles();
    if (scene_.playUI)
        for (int s = 0; s < kSeatCount; ++s) scene_.playUI->RefreshSeat(s);
    scene_.Moment("result");
}

// Must be called between Begin and Commit of the change it is given. Quests advance only on a
// questWin and when a quest manager exists, but level chips are added for every settled game.
void SpadesWinUI::RecordProgress(const GamePayout& payout, Wallet::Change& change) {
    if (QuestManager* quests = RunQuests(scene_.gs); payout.questWin && quests) {
        quests->UpdateQuest(QuestType::WonGame, 1, Varient::Classic);
        quests->UpdateQuest(QuestType::WonGameChips, 2 * payout.boot, Varient::Classic);
    }
    const int32_t r = RandomRange(payout.levelPercentMin, payout.levelPercentMax, scene_.rng);
    // Multiplies before dividing: a boot of 500 at r = 12 gives 6000 / 100 = 60, whereas 12 / 100
    // on its own would be 0 in integers.
    change.AddLevelChips(payout.boot * r / 100);
}

void SpadesWinUI::onContinueBtnClick() {
    GS& gs = scene_.gs;
    gs.PlaySFX(SoundClip::kClick);
    if (leaving_) return;
    const TableInfo& table = gs._tableInfo;
    const PlayersData& profile = gs.myProfile;
    // Checked before leaving_ is set and the buttons go, so a player who is short of chips can
    // still press the lobby button.
    if (profile.myInfo.chip < table.boot_amount) {
        gs.ShowToastMsg(kNotEnoughChipsToast, ToastDuration::kShort);
        return;
    }
    const auto& bets = Config::_BetValues;
    auto it = std::find(bets.begin(), bets.end(), table.boot_amount);
    // The loader takes a position in the bet list, not an amount: with bets 100, 500 and 1000, a
    // boot of 500 gives 1. An amount not in the list keeps 0.
    int index = 0;
    if (it == bets.end())
        Log::Warning("play again: boot " + std::to_string(table.boot_amount) + " is no table's; using the first table");
    else
        index = int(it - bets.begin());
    leaving_ = true;
    HideButtons();
    LoadGameWithExistingTableInfo(gs, index, gs._playersUIInfo);
}

void SpadesWinUI::onExitBtnClick() {
    GS& gs = scene_.gs;
    gs.PlaySFX(SoundClip::kClick);
    if (leaving_) return;
    // Set before the delayed exit below, so a second press or the other button cannot start
    // another scene change during the wait.
    leaving_ = true;
    HideButtons();
    // The spinner is optional: without a preloader in the current scene the exit still goes ahead
    // after the same delay.
    if (auto* preloader = FindInCurrent<Preloader>(gs.engine.Scenes())) preloader->PreloaderOnOff(true);
    rectTrans->Invoke("GotoDashboard", RandomReal(WinTiming::kExitDelayMin, WinTiming::kExitDelayMax, scene_.look),
                      [this] { GotoDashboard(); });
}

// Pressed once, the way on is taken: the loading spinner shows in the buttons' place.
void SpadesWinUI::HideButtons() {
    exitBtn->SetActive(false);
    continueBtn->SetActive(false);
}

void SpadesWinUI::GotoDashboard() { scene_.gs.LoadNextScene("Dashboard"); }

}  // namespace spades
