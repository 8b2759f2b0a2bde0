/*
 * Builds the lobby as a tree of nodes under root_, keeps its header current and plays the chip
 * rewards. The constructor creates the widgets and then hooks them to the progression host; Start
 * has to come later, as it fills those widgets and turns the curve nodes into flight paths.
 * Buttons send a command string or a variant id to two click handlers, which open a popup or load
 * a table. Rewards go through CoinAnimations, which runs the counter up, credits the chips if
 * asked, launches the coins and opens the collect popup.
 */
#include "lobby/DashboardUI.h"

#include "app/engine/Decoration.h"

#include "lobby/FreeChips.h"
#include "lobby/LobbyContext.h"
#include "lobby/ProfileUI.h"

#include <algorithm>
#include <cmath>

#include "app/engine/Backdrop.h"
#include "app/engine/Engine.h"
#include "app/engine/Image.h"
#include "app/engine/SceneFind.h"
#include "app/engine/ScrollView.h"
#include "app/engine/Text.h"
#include "app/engine/Tween.h"
#include "core/Config.h"
#include "core/Helpers.h"
#include "core/Log.h"
#include "lobby/CollectPopup.h"
#include "lobby/ContinueGamePopup.h"
#include "lobby/LobbyGameServices.h"
#include "lobby/MagicBox.h"
#include "lobby/PlayBtnCell.h"
#include "lobby/TimerController.h"
#include "player/GS.h"
#include "player/LevelManager.h"
#include "player/LevelQuestGS.h"
#include "player/LevelQuestHost.h"
#include "player/LevelUpPopup.h"
#include "player/QuestManager.h"
#include "player/QuestPopupUI.h"
#include "services/AnalyticsManager.h"
#include "services/InAppReviewManager.h"
#include "table/screens/SpadesAlertUI.h"
#include "table/screens/TableSetup.h"
#include "ui/Kit.h"
#include "ui/Preloader.h"

namespace spades {

// Set by the constructor and looked up by the progression callbacks at the moment they run, so
// null means there is no lobby to update.
DashboardUI* DashboardUI::Inst = nullptr;

using namespace kit;
using namespace kit::Palette;

namespace LobbyLayout {
// Positions are measured from the middle of the canvas with y growing upwards: the header sits at
// 308, and a caption below its button has the smaller y.
inline constexpr float kHeaderY = 308, kHeaderHeight = 110;
inline constexpr Vec2 kPicture{-575, 308};
inline constexpr float kPictureSize = 88, kRingSize = 114;
// kNameLeft, like kBarLeft below, is a left edge, while nodes are placed by their centre; the
// builders add half the width.
inline constexpr float kNameLeft = -508, kNameY = 330, kNameWidth = 250;
inline constexpr Vec2 kLevelStar{-484, 288};
inline constexpr float kBarLeft = -455, kBarY = 288, kBarWidth = 190, kBarHeight = 24;
inline constexpr Vec2 kChipPill{-40, 308};
inline constexpr Vec2 kChipPillSize{290, 62};
// Measured inside the chip pill, the parent of the rising text. The rise changes y alone, from -70
// to -15.
inline constexpr Vec2 kIncreaseStart{70, -70};
inline constexpr float kIncreaseEndY = -15;
inline constexpr Vec2 kQuestButton{222, 314};
inline constexpr Vec2 kFreeChipsButton{146, 316};
// Also the first point of the timer bonus curve, so moving the button moves the start of the
// coins' flight with it.
inline constexpr Vec2 kBonusButton{386, 310};
inline constexpr float kBonusGlowLow = 0.55f;    // the glow's opacity at its dimmest
inline constexpr double kBonusGlowPeriod = 2.0;  // seconds of one breath
inline constexpr Vec2 kBonusPill{508, 308};
inline constexpr Vec2 kRateButton{470, -296};
inline constexpr Vec2 kMoreGameButton{570, -296};
inline constexpr float kTitleY = 212;
inline constexpr float kRowY = -48, kRowHeight = 420;
inline constexpr Vec2 kPlayButtonSize{214, 318};
inline constexpr float kCellGap = 12, kRowPad = 24;  // between the buttons as drawn
}  // namespace LobbyLayout

namespace {

// The card that fronts each variant's button, in Varient order.
constexpr const char* kFrontCards[kVariantCount] = {"K-14", "L-14", "F-14", "S-14", "K-13", "K-12"};

// The point a share t of the way along a polyline, by the number of its points (the
// curve's samples are even in t already).
Vec2 PathPoint(const std::vector<Vec2>& path, float t) {
    // An empty path gives the origin, and a share outside 0 to 1 gives the nearest end, so easing
    // that overshoots cannot read past the points.
    if (path.empty()) return {};
    if (path.size() == 1 || t <= 0) return path.front();
    if (t >= 1) return path.back();
    // With 5 points and t = 0.6, f is 2.4: the result lies 0.4 of the way from point 2 to point 3.
    // The cap on i keeps i + 1 a valid index should f round up to the last point.
    const float f = t * float(path.size() - 1);
    const size_t i = std::min(size_t(f), path.size() - 2);
    return Lerp(path[i], path[i + 1], f - float(i));
}

}  // namespace

// The progression hooks come after Build because their callbacks write to labels that Build
// creates.
DashboardUI::DashboardUI(LobbyScene& lobby) : gs_(lobby.gs), lobby_(lobby) {
    Inst = this;
    lobby.dashboard = this;
    Build(lobby.root);
    ConnectProgression();
}

// The animation and the cells go first, while the nodes they were built on are still referred to
// here. cells_ holds plain pointers into cellStore_, so it is emptied before its owner.
DashboardUI::~DashboardUI() {
    magicBox_.reset();
    cells_.clear();
    cellStore_.clear();
    LevelQuestHost& host = Progression();
    host.popupParent = nullptr;
    host.refreshLobbyUser = nullptr;
    host.updateProgress = nullptr;
    host.updateQuestNotification = nullptr;
    host.showQuestBonus = nullptr;
    // Both pointers are cleared just when they still name this object, so a lobby created in the
    // meantime keeps its own registration.
    if (lobby_.dashboard == this) lobby_.dashboard = nullptr;
    if (Inst == this) Inst = nullptr;
}

// The callbacks capture nothing and go through Inst, so a call arriving without a lobby does
// nothing instead of using a dead pointer.
void DashboardUI::ConnectProgression() {
    LevelQuestHost& host = Progression();
    host.popupParent = [] { return Inst ? Inst->root_ : nullptr; };
    host.refreshLobbyUser = [] {
        if (Inst) Inst->SetuserDetail();
    };
    host.updateProgress = [] {
        if (Inst) Inst->UpdateProgress();
    };
    host.updateQuestNotification = [] {
        if (Inst) Inst->UpdateQuestNotification();
    };
    // credit is false because the quest's chips are already in the balance: the counter starts
    // that much lower and nothing is paid twice. overScreen lets the collect popup open without
    // waiting for other popups to close.
    host.showQuestBonus = [](int64_t chips) {
        if (Inst) Inst->CoinAnimations(chips, Inst->_questpath, /*credit=*/false, /*overScreen=*/true);
    };
}

// --- layout

void DashboardUI::Build(Node& sceneRoot) {
    Node& root = sceneRoot.Add<Node>("DashboardUI");
    root.fillParent = true;
    // Set before any builder runs: popups, delayed calls and tweens started later all hang on this
    // node.
    root_ = &root;

    // The first table felt doubles as the lobby's background; with no table sprites loaded, the
    // built-in felt stands in.
    const std::string felt = gs_.TableSprites.empty() ? std::string("felt/0") : gs_.TableSprites.front();
    // The room: composed once into one picture, not blended anew every frame.
    Backdrop& room = root.Add<Backdrop>("room");
    Image& backdrop = Picture(room, "backdrop", felt, {}, {});
    backdrop.fillParent = true;
    Image& shade = Picture(room, "shade", "solid", {}, {}, kRoomShade);
    shade.fillParent = true;
    Picture(room, "spotlight", "glow", {0, LobbyLayout::kRowY}, {1100, 760}, kSpotlight);

    BuildPlayRow(root);
    BuildHeader(root);
    BuildEverydayButtons(root);
    BuildKeys(root);
    BuildCurves(root);
    leaderboardBtn =
        &lobby_services::BuildLeaderboardButton(root, [this](const std::string& a) { OnDashboardBtnClick(a); });
    BuildServiceButtons(root);

    // Parent of the flying coins and the space in which CurveOf expresses its points. It fills the
    // root, and must exist before Start computes the paths.
    Node& coins = root.Add<Node>("collectParent");
    coins.fillParent = true;
    collectParent = &coins;
}

void DashboardUI::BuildHeader(Node& parent) {
    using namespace LobbyLayout;
    Node& header = parent.Add<Node>("header");
    header.fillParent = true;
    // The bar is 40 wider than the canvas, 20 on each side, which puts its ends outside the
    // picture.
    Image& bar = Panel(header, "bar", "panel/dark", {0, kHeaderY}, {kCanvasSize.x + 40, kHeaderHeight}, 40);
    bar.color = kHeader;
    Picture(header, "barEdge", "solid", {0, kHeaderY - kHeaderHeight * 0.5f + 1}, {kCanvasSize.x, 3}, kHeaderEdge);

    // Picture, name, level and progress.
    Picture(header, "ring", "glow/ring", kPicture, {kRingSize, kRingSize}, kGoldGlow);
    profilePic = &Picture(header, "profilePic", gs_.userProfileSprite, kPicture, {kPictureSize, kPictureSize});
    // The label's centre is -508 + 125 = -383, which puts the left edge of the left-aligned text
    // at kNameLeft whatever the length of the name.
    userName = &Label(header, "userName", "", {kNameLeft + kNameWidth * 0.5f, kNameY}, 27, kCream,
                      {.bold = true, .align = TextAlign::Left, .box = {kNameWidth, 27 * 1.4f}, .shadow = false});
    Image& star = Picture(header, "levelStar", "star", kLevelStar, {50, 50});
    lvlTxt = &Label(star, "lvlTxt", "1", {0, -2}, 19, kInk, {.bold = true, .shadow = false});
    Image& track =
        Panel(header, "ProgressBack", "bar/back", {kBarLeft + kBarWidth * 0.5f, kBarY}, {kBarWidth, kBarHeight}, 12);
    // As large as its track; progress shows through fillAmount and not through the width. It stays
    // empty until UpdateProgress runs.
    ProgressImg = &Panel(track, "ProgressImg", "bar/fill", {}, {kBarWidth, kBarHeight}, 12);
    ProgressImg->fillMethod = FillMethod::Horizontal;
    ProgressImg->fillAmount = 0;
    levelPertext = &Label(track, "levelPertext", "0%", {0, 0}, 16, kWhite, {.bold = true, .shadow = false});
    Outlined(*levelPertext, WithAlpha(kBlack, 0.6f), 2);

    // The picture and the name open the profile.
    Button& profileBtn = header.Add<Button>("profileBtn", "", "profile");
    // The button spans from the ring's left edge, -575 - 57 = -632, to the name's right edge, -508
    // + 250 = -258. That makes its centre -445 and its width 374.
    profileBtn.position = {(kPicture.x - kRingSize * 0.5f + kNameLeft + kNameWidth) * 0.5f, kPicture.y};
    profileBtn.size = {kNameLeft + kNameWidth - (kPicture.x - kRingSize * 0.5f), kRingSize};
    // Invisible in both the normal and the disabled state, and without the shrink on pressing: it
    // is just a touch area over the picture and the name.
    profileBtn.color = kClear;
    profileBtn.disabledTint = kClear;
    profileBtn.pressedScale = 1;
    profileBtn.onAction = [this](const std::string& a) { OnDashboardBtnClick(a); };

    // Chips.
    Image& pill = Panel(header, "chipPill", "panel/pill", kChipPill, kChipPillSize, 22);
    Picture(pill, "coin", "coin", {-kChipPillSize.x * 0.5f + 8, 0}, {64, 64});
    userChip = &Label(pill, "userChip", "0", {16, 1}, 32, kGold, {.bold = true, .shadow = false});
    userChip->size = {kChipPillSize.x - 70, 44};
    Outlined(*userChip, kChipOutline, 2);
    // Hidden except while ChipsAddAnimation lets it rise towards the balance.
    IncreaseChipsText =
        &Label(pill, "IncreaseChipsText", "", kIncreaseStart, 30, kChipRise, {.bold = true, .shadow = false});
    Outlined(*IncreaseChipsText, kChipRiseOutline, 2);
    IncreaseChipsText->SetActive(false);

    // Free chips: a video for chips, beside the balance it fills.
    freeChipsBtn = &parent.Add<Button>("freeChipsBtn", "button/round", "freechip");
    freeChipsBtn->size = {70, 70};
    freeChipsBtn->position = kFreeChipsButton;
    freeChipsBtn->color = kFreeChipsTint;
    freeChipsBtn->onAction = [this](const std::string& a) { OnDashboardBtnClick(a); };
    Picture(*freeChipsBtn, "icon", "icon/video", {0, 2}, {40, 40});
    Label(parent, "freeChipsLabel", "FREE", {kFreeChipsButton.x, kFreeChipsButton.y - 45}, 15, kMuted,
          {.bold = true, .shadow = false});

    // Quests.
    questBtn = &parent.Add<Button>("questBtn", "button/round", "quest");
    questBtn->size = {80, 80};
    questBtn->position = kQuestButton;
    questBtn->onAction = [this](const std::string& a) { OnDashboardBtnClick(a); };
    Picture(*questBtn, "icon", "icon/score", {0, 2}, {46, 46});
    Label(parent, "questLabel", "QUESTS", {kQuestButton.x, kQuestButton.y - 50}, 15, kMuted,
          {.bold = true, .shadow = false});
    // UpdateQuestNotification finds this badge as the parent of the count label, so the label has
    // to stay its direct child.
    Image& badge = Picture(*questBtn, "badge", "badge/red", {30, 30}, {36, 36});
    questCountText = &Label(badge, "questCountText", "0", {0, 1}, 19, kWhite, {.bold = true, .shadow = false});
    badge.SetActive(false);

    BuildTimerBox(parent);
}

// The store and more-games buttons, bottom right.
void DashboardUI::BuildServiceButtons(Node& parent) {
    // One row for each button: the member to fill, and the command that OnDashboardBtnClick must
    // recognise for the button to do anything.
    struct Item {
        Button** field;
        const char* name;
        const char* command;
        const char* icon;
        const char* label;
        Vec2 at;
    };
    const Item items[] = {
        {&rateBtn, "rateBtn", "rate", "star", "RATE US", LobbyLayout::kRateButton},
        {&moreGameBtn, "moreGameBtn", "moregame", "icon/game", "MORE GAMES", LobbyLayout::kMoreGameButton},
    };
    for (const Item& item : items) {
        Button& b = IconButton(parent, item.name, item.icon, item.command, item.at, 72,
                               [this](const std::string& a) { OnDashboardBtnClick(a); });
        Label(parent, std::string(item.name) + "Label", item.label, {item.at.x, item.at.y - 46}, 14, kMuted,
              {.bold = true, .shadow = false});
        *item.field = &b;
    }
}

void DashboardUI::BuildTimerBox(Node& parent) {
    using namespace LobbyLayout;
    Image& pill = Panel(parent, "bonusPill", "panel/pill", kBonusPill, {230, 66}, 22);
    bonus_txt = &Label(pill, "bonus_txt", "", {18, 9}, 28, kCream, {.bold = true, .shadow = false});
    bonus_txt->size = {180, 36};
    Label(pill, "bonusLabel", "TIMER BONUS", {18, -18}, 14, kMuted, {.bold = true, .shadow = false});

    Image& glow = Picture(parent, "glowObj", "glow", kBonusButton, {250, 250}, kBonusGlow);
    glowObj = &glow;
    // Stays dark until a bonus is ready and ShowHideCollectBonus(true) lights it.
    glow.SetActive(false);

    bonusBtn = &parent.Add<Button>("bonusBtn", "button/round", "bonus");
    bonusBtn->size = {96, 96};
    bonusBtn->position = kBonusButton;
    bonusBtn->color = kBonusTint;
    bonusBtn->onAction = [this](const std::string& a) { OnDashboardBtnClick(a); };
    bonusImg = &Picture(*bonusBtn, "bonusImg", "icon/gift", {0, 3}, {62, 62}, kGiftTint);
    // Works on bonusImg by reference, so the picture has to exist first, and the destructor
    // releases the animation before anything else.
    magicBox_ = std::make_unique<MagicBox>(*bonusImg, MagicBox::DefaultSequences("icon/gift"));
}

void DashboardUI::BuildPlayRow(Node& parent) {
    using namespace LobbyLayout;
    Text& title = Label(parent, "title", "CHOOSE YOUR GAME", {0, kTitleY}, 28, kCream, {.bold = true, .shadow = false});
    title.shadow = {true, WithAlpha(kBlack, 0.6f), {0, -3}};
    for (float side : {-1.0f, 1.0f})
        Picture(parent, side < 0 ? "ruleL" : "ruleR", "solid", {side * 290, kTitleY}, {220, 2}, kTitleRule);

    ScrollView& row = parent.Add<ScrollView>("playRow");
    row.size = {kCanvasSize.x, kRowHeight};
    row.position = {0, kRowY};
    row.Content().size = {kCanvasSize.x, kRowHeight};
    playRow = &row;
    // A child of the row and not of its scrolling content, so it stays put while the buttons move
    // past it.
    Node& reference = row.Add<Node>("_rect");  // the row's middle, where the buttons grow

    for (Varient v : kAllVariants) {
        Node& cell = row.Content().Add<Node>(std::string("cell") + std::string(VariantName(v)));
        // Anchored to the content's left edge at half height, which is why LayoutPlayRow can count
        // x from zero at the left.
        cell.anchor = {0, 0.5f};
        cell.size = {PlayBtnCell::kCentreWidth, kRowHeight};
        Button& b = BuildPlayButton(cell, v);
        playButtons[size_t(v)] = &b;
        // cellStore_ owns the cells, cells_ is the borrowed list in display order. The keyboard
        // focus counts along that same order.
        cellStore_.push_back(std::make_unique<PlayBtnCell>(cell, b, reference));
        cells_.push_back(cellStore_.back().get());
    }
    // Laid out once here so the row is in place before its first frame; after that the cells
    // update first and the layout follows, using the widths of the same frame.
    LayoutPlayRow();
    row.EveryFrame([this](float) {
        for (PlayBtnCell* c : cells_) c->Update();
        LayoutPlayRow();
    });
}

Button& DashboardUI::BuildPlayButton(Node& cell, Varient v) {
    using namespace LobbyLayout;
    // Index into the tints and front cards, and the number sent on a press. The handler uses the
    // captured id and ignores the action string, which carries the same number.
    const int id = int(v);
    Button& b = cell.Add<Button>("play" + std::string(VariantName(v)), "button/grey", std::to_string(id));
    b.size = kPlayButtonSize;
    b.sliced = true;
    b.sliceBorder = 36;
    b.color = kVariantTints[id];
    b.pressedScale = 0.96f;
    b.onAction = [this, id](const std::string&) { onPlayingOptionsClick(id); };

    Picture(b, "shine", "glow", {0, 62}, {260, 230}, WithAlpha(kWhite, 0.32f));
    Image& backL = Picture(b, "backL", "card/back", {-36, 50}, {80, 112});
    backL.rotation = 14;
    Image& backR = Picture(b, "backR", "card/back", {36, 50}, {80, 112});
    backR.rotation = -14;
    Picture(b, "front", CardSprite(kFrontCards[id]), {0, 60}, {90, 126});
    Text& name = Label(b, "name", VariantLabel(v), {0, -58}, 34, kWhite, {.bold = true, .shadow = false});
    Outlined(name, WithAlpha(kBlack, 0.55f), 3);
    Image& play = Panel(b, "playPill", "panel/pill", {0, -114}, {124, 42}, 21);
    Label(play, "label", "PLAY", {0, 1}, 21, kGold, {.bold = true, .shadow = false});
    return b;
}

// Places the buttons from left to right by their drawn width, then fits the content to the result.
// At scale 1, six buttons need 6 * 214 + 5 * 12 + 2 * 24 = 1392 units.
void DashboardUI::LayoutPlayRow() {
    using namespace LobbyLayout;
    float x = kRowPad;
    bool first = true;
    for (size_t i = 0; i < cells_.size(); ++i) {
        Node* cell = cells_[i]->_cell.Get();
        if (!cell) continue;
        // The cell's width sets the button's size; the buttons as drawn are spaced evenly.
        const float share = (cell->size.x - (PlayBtnCell::kCentreWidth - PlayBtnCell::kShrink)) / PlayBtnCell::kShrink;
        // share is 0 for a cell at its narrowest and 1 at kCentreWidth, so the scale runs from the
        // border value to the centre value in step with the cell's width.
        const float scale = cells_[i]->m_BorderScale + (cells_[i]->m_CenterScale - cells_[i]->m_BorderScale) * share;
        const float drawn = kPlayButtonSize.x * scale;
        // The gap goes in front of each button but the first one placed. A cell whose node is gone
        // is skipped above and leaves no double gap.
        if (!first) x += kCellGap;
        first = false;
        // x is the button's left edge, the position its centre, hence the half width; the full
        // drawn width is then added for the next one.
        cell->position = {x + drawn * 0.5f, 0};
        x += drawn;
        if (Node* b = cells_[i]->button.Get()) b->SetScale(scale);
    }
    x += kRowPad;
    const float view = playRow->LayoutSize().x;
    // A row narrower than the view sits in its middle.
    const float shift = x < view ? (view - x) * 0.5f : 0;
    // A row of 1000 units in a view of 1280 moves right by 140. A wider row keeps its place and
    // scrolls.
    if (shift > 0)
        for (PlayBtnCell* c : cells_)
            if (Node* cell = c->_cell.Get()) cell->position.x += shift;
    // At least as wide as the view, so a short row leaves the content nothing to scroll.
    playRow->Content().size.x = std::max(x, view);
}

void DashboardUI::BuildCurves(Node& parent) {
    using namespace LobbyLayout;
    // The place of the coin picture in the chip pill: -40 - 145 + 8 = -177. It repeats the offset
    // used in BuildHeader, so the two must change together or the coins land beside their target.
    const Vec2 counter{kChipPill.x - kChipPillSize.x * 0.5f + 8, kChipPill.y};
    const std::array<Vec2, 4> bonus = {kBonusButton, Vec2{380, 40}, Vec2{60, 40}, counter};
    const std::array<Vec2, 4> quest = {Vec2{0, -40}, Vec2{-120, -260}, Vec2{-420, 40}, counter};
    Node& refs = parent.Add<Node>("curves");
    refs.fillParent = true;
    // The points are kept as nodes so that CurveOf can read their world positions and convert them
    // to the coins' own space.
    for (size_t i = 0; i < 4; ++i) {
        Node& b = refs.Add<Node>("bonus" + std::to_string(i));
        b.position = bonus[i];
        _curvebonusRef[i] = &b;
        Node& q = refs.Add<Node>("quest" + std::to_string(i));
        q.position = quest[i];
        _curvequestRef[i] = &q;
    }
}

std::vector<Vec2> DashboardUI::CurveOf(const std::array<Node*, 4>& refs) const {
    // Missing nodes are left out. The points end up in collectParent's space because LaunchCoin
    // uses them as positions of its children.
    std::vector<Vec2> points;
    for (Node* n : refs)
        if (n) points.push_back(collectParent->WorldToLocal(n->WorldPosition()));
    return GS::AddCurve(points, kCurvePoints);
}

// --- start and header

void DashboardUI::Start() {
    // Fills what Build left blank, then settles how the lobby was reached: from the splash, or
    // back from a table.
    ShowMagicTimers();
    SetuserDetail();
    // Computed once and reused for each reward. With a path still empty, a coin would sit at the
    // origin and not fly.
    _bonuspath = CurveOf(_curvebonusRef);
    _questpath = CurveOf(_curvequestRef);
    if (gs_.fromSplash) {
        FreshInstall();
    } else {
        lobby_services::WriteUpdateData(gs_);
        // A return from a table sometimes brings up the "Oopps" alert: it appears when the draw
        // falls between kOoppsFirst and kOoppsLast, both included.
        const int r = RandomRange(0, kOoppsDrawMax, *gs_.platform.random);
        // Waits for a popup already up (a level-up after the game) to go.
        if (r >= kOoppsFirst && r <= kOoppsLast)
            gs_.engine.Modals().WhenFree(*root_, [this] { ShowChipAlert(kOoppsTitle, kOoppsMessage); });
    }
    // A game that stopped before its end is offered as soon as no other popup is up.
    if (std::optional<SavedTable> saved = LoadSavedTable(gs_))
        gs_.engine.Modals().WhenFree(
            *root_, [this, saved = std::move(*saved)] { ContinueGamePopup::Open(gs_, *root_, saved); });
    // Cleared after the branch above has read it, so that the next lobby counts as a return from a
    // table.
    gs_.fromSplash = false;
    gs_.isLossgame = false;
    gs_.isGameWon = false;
    started_ = true;
}

void DashboardUI::FreshInstall() { lobby_services::FreshInstall(gs_, *root_); }

void DashboardUI::SetuserDetail() {
    const PlayerInfo& me = gs_.myProfile.myInfo;
    profilePic->sprite = gs_.userProfileSprite;
    userChip->text = GS::FormatNumber(me.chip);
    // Kept equal to the balance on show, as CollectValueUpdate does during a count.
    shownChips_ = double(me.chip);
    userName->text = me.username;
    lobby_services::ReportChips(gs_, me.chip);
    UpdateProgress();
    UpdateQuestNotification();
}

void DashboardUI::UpdateProgress() {
    // Without a level manager the stored level is shown with an empty bar.
    LevelManager* levels = RunLevels(gs_);
    const int32_t level = levels ? levels->CurrentLevelData.Level : gs_.currentLevel;
    const float p = levels ? levels->GetLevelPer() : 0.0f;
    lvlTxt->text = std::to_string(level);
    // GetLevelPer is a percentage, so 37 fills 0.37 of the bar. The clamp covers the bar alone;
    // the label is given the value as it came.
    ProgressImg->fillAmount = std::clamp(p / 100.0f, 0.0f, 1.0f);
    levelPertext->text = FormatLevelPercent(p);
}

void DashboardUI::UpdateQuestNotification() {
    // No quest manager counts as nothing pending, which hides the badge.
    QuestManager* quests = RunQuests(gs_);
    const int n = quests ? quests->pendingQuestCount() : 0;
    questCountText->text = std::to_string(n);
    if (Node* badge = questCountText->Parent()) badge->SetActive(n > 0);
}

// --- timer bonus

void DashboardUI::ShowMagicTimers() {
    TimerController* timer = FindPersistent<TimerController>(gs_.engine.Scenes());
    if (!timer) return;
    // While time remains, just the countdown text changes; the button and the glow are left alone.
    if (timer->_time > 0) {
        bonus_txt->text = timer->CollectTimer;
        bonus_txt->color = kCream;
        return;
    }
    bonus_txt->text = kCollectItText;
    bonus_txt->color = kGold;
    // isopen marks a bonus as opened and waiting, so repeated calls do not restart the glow and
    // the gift's animation. onCollectChip clears it.
    if (!isopen) {
        isopen = true;
        ShowHideCollectBonus(true);
    }
}

void DashboardUI::ShowHideCollectBonus(bool show) {
    if (show) {
        EnableParticle();
        glowObj->SetActive(true);
        // The glow breathes at the decorations' low rate while the bonus waits.
        glowPulse_ = StepDecoration(*glowObj, [ref = NodeRef<Node>(glowObj)](int64_t k) {
            // The reference is checked at each step because the glow may be gone by then. A pulse
            // of 0.5 gives an opacity of 0.55 + 0.45 * 0.5 = 0.775.
            if (auto* g = dynamic_cast<Image*>(ref.Get()))
                g->color.a = LobbyLayout::kBonusGlowLow +
                             (1 - LobbyLayout::kBonusGlowLow) * PulseAt(k, LobbyLayout::kBonusGlowPeriod);
        });
        magicBox_->showAnim();
        return;
    }
    // Switched off before the payout, so a second press cannot ask for the same bonus.
    bonusBtn->interactable = false;
    onCollectChip();
}

void DashboardUI::onCollectChip() {
    // The second guard against paying twice: the flag is cleared below before any chips move.
    if (!isopen) return;
    magicBox_->hideAnim();
    gs_.PlaySFX(SoundClip::kClick);
    isopen = false;
    TimerController* timer = FindPersistent<TimerController>(gs_.engine.Scenes());
    // The timer has the last word: if it is missing or still counting, no chips are paid.
    if (!timer || timer->_time > 0) return;
    timer->HoldForCollect();
    // The index is held to 0 to 3, so a value of 5 would pay the fourth amount.
    PathAnimation(Config::respectiveChips[size_t(std::clamp(timer->_index, 0, 3))], _bonuspath);
    root_->Invoke("ChangeStoreChipFade", LobbyTiming::kNextInterval, [this] { ChangeStoreChipFade(); });
}

// Ends the waiting look some time after the payout started: the glow goes dark and its pulse is
// cancelled, so nothing keeps stepping a hidden picture.
void DashboardUI::ChangeStoreChipFade() {
    // The timer starts its next interval itself (HoldForCollect), lobby or not.
    bonusBtn->interactable = false;
    glowObj->SetActive(false);
    glowPulse_.Cancel();
}

// Makes the bonus button pressable; it starts no particles.
void DashboardUI::EnableParticle() { bonusBtn->interactable = true; }

// --- buttons

void DashboardUI::OnDashboardBtnClick(const std::string& command) {
    gs_.PlaySFX(SoundClip::kClick);
    if (command == "quest") {
        QuestPopupUI::Open(RunQuests(gs_), *root_);
    } else if (command == "freechip") {
        FreeChips::Open(gs_, *root_);
    } else if (command == "bonus") {
        ShowHideCollectBonus(false);
    } else if (command == "leaderboard") {
        lobby_services::ShowLeaderboard(gs_, *root_);
    } else if (command == "rate") {
        // Without a review manager the press just clicks.
        if (auto* review = FindPersistent<InAppReviewManager>(gs_.engine.Scenes())) review->RATE_GAME();
    } else if (command == "moregame") {
        gs_.ShowMoreGame();
    } else if (command == "profile") {
        // The profile registers with the lobby scene, and a second press while it is up opens no
        // other.
        if (!lobby_.profile) ProfileUI::Open(gs_, *root_);
    } else {
        // The result is ignored: a command unknown there too has no effect beyond the click sound
        // and the analytics entry.
        EverydayCommand(command);
    }
    // After the action, for every command.
    AnalyticsManager::LobbyButton(command);
}

void DashboardUI::onPlayingOptionsClick(int id) {
    // The flag reads the opposite way to its name: true means presses are being held off. Setting
    // the hold before acting keeps a double press from loading two tables.
    if (gs_.touchEnable) return;
    gs_.TouchDisable();
    gs_.PlaySFX(SoundClip::kClick);
    // Ids below kPrivateTableId that name a variant start a game. Any other number but the private
    // table's does nothing more.
    if (std::optional<Varient> v = VariantFromInt(id); v && id < kPrivateTableId)
        PlayGAME(*v);
    else if (id == kPrivateTableId)
        OpenPrivateTable();
}

int DashboardUI::AutoassignTable(int64_t balance) {
    // The highest stake whose boot the balance covers more than five times over.
    constexpr int64_t kBootsInHand = 5;
    // Strictly more than five boots: with a boot of 100, a balance of 500 is too low and 501 is
    // enough. Searching from the top finds the highest stake if the bet values rise with the
    // index.
    for (int i = Config::kTableCount - 1; i >= 0; --i)
        if (balance > kBootsInHand * Config::_BetValues[size_t(i)]) return i;
    // Also the answer for a balance that covers no table this way; whether table 0 can be paid at
    // all is checked in PlayGAME.
    return 0;
}

int DashboardUI::fetchAutoassignChipToPlay() const { return AutoassignTable(gs_.myProfile.myInfo.chip); }

void DashboardUI::PlayGAME(Varient variant) {
    // Sent before the balance is checked, so a press refused for lack of chips is counted as well.
    gs_.submitTrackingQuery({"P4P", "no_of_games_played"});
    gs_._tableInfo._varient = variant;
    // A balance equal to the lowest boot is enough to play, although it is far below the five
    // boots AutoassignTable asks for; such a player gets table 0.
    if (gs_.myProfile.myInfo.chip < Config::_BetValues[0]) {
        ShowChipAlert("Alert", kNotEnoughToPlay);
        return;
    }
    if (auto* busy = FindInCurrent<Preloader>(gs_.engine.Scenes())) busy->PreloaderOnOff(true);
    const int i = fetchAutoassignChipToPlay();
    LoadGameWithTableInfo(gs_, i, i, i);
}

void DashboardUI::ShowChipAlert(const std::string& title, const std::string& message) {
    SpadesAlertUI& alert = SpadesAlertUI::Open(gs_, *root_);
    alert.Init(title, message);
    alert.ShowSlots({kAlertSlotOk, kAlertSlotFreeChips});
}

// --- chip-reward presentation

void DashboardUI::PathAnimation(int64_t coin, const std::vector<Vec2>& path) { CoinAnimations(coin, path); }

// The fraction is cut off and not rounded: 1999.7 shows as 1999, so the counter does not run ahead
// of the count.
void DashboardUI::CollectValueUpdate(double value) {
    shownChips_ = value;
    userChip->text = GS::FormatNumber(int64_t(std::trunc(value)));
}

void DashboardUI::CoinAnimations(int64_t chips, const std::vector<Vec2>& path, bool credit, bool overScreen) {
    // A reference to the live balance, so the starting value below must be taken before the
    // credit. For 200 chips, a balance of 5000 still to be credited and one of 5200 already
    // credited both count from 5000 to 5200.
    PlayerInfo& me = gs_.myProfile.myInfo;
    // The counter runs from the balance before these chips to the new balance.
    const int64_t before = credit ? me.chip : me.chip - chips;
    const double from = double(before), to = double(before + chips);
    // Interpolated in double, since a float would lose single chips on large balances; the
    // completion step then sets the exact end value.
    Tween::Value(*root_, 0.0f, 1.0f, LobbyTiming::kCountUp,
                 [this, from, to](float p) { CollectValueUpdate(from + (to - from) * double(p)); })
        .Key("CollectValueUpdate")
        .OnComplete([this, to] { CollectValueUpdate(to); });
    // Saved at once with their level chips: a crash after the collect keeps them.
    if (credit) gs_.wallet.Credit(ChipReason::TimerBonus, chips);
    gs_.PlaySFX(SoundClip::kCoins);
    collectParent->StartRoutine(CoinCollectAnimation(path));
    root_->Invoke(
        "", LobbyTiming::kPopupDelay,
        [this, chips, overScreen] {
            // Copied into the waiting call, as it may run long after this function and the delayed
            // call have returned.
            const auto open = [this, chips] { CollectPopup::Open(gs_, *root_).Init(chips); };
            if (overScreen) return open();
            // After any popup already up (a level-up the same credit caused).
            gs_.engine.Modals().WhenFree(*root_, open);
        },
        true);
}

// The path is taken by value: the routine sleeps between coins and outlives the caller's argument.
Routine DashboardUI::CoinCollectAnimation(std::vector<Vec2> path) {
    for (int i = 0; i < kCoinCount; ++i) {
        LaunchCoin(path);
        co_await WaitSeconds(LobbyTiming::kCoinGap);
    }
    // Keeps the routine running for the rest of the last coin's flight.
    co_await WaitSeconds(LobbyTiming::kCoinFlightEnd);
}

// Each coin runs its flight, its shrinking and its turn side by side. The end of the shrinking
// destroys it, so a flight lasting longer would be cut short.
void DashboardUI::LaunchCoin(const std::vector<Vec2>& path) {
    Node& coin = collectParent->Add<Node>("coin");
    coin.size = {64, 64};
    coin.position = path.empty() ? Vec2{} : path.front();
    // A separate child carries the picture: the turn narrows the child while the shrinking scales
    // the parent, so the two do not overwrite each other's scale.
    Image& face = Picture(coin, "face", "coin", {}, {64, 64});
    NodeRef<Node> coinRef(&coin);
    Tween::Value(coin, 0.0f, 1.0f, LobbyTiming::kCoinMove, [coinRef, path](float t) {
        if (Node* c = coinRef.Get()) c->position = PathPoint(path, t);
    }).Ease(Ease::OutExpo);
    Tween::Scale(coin, LobbyTiming::kCoinEndScale, LobbyTiming::kCoinShrink)
        .Ease(Ease::OutExpo)
        .OnComplete([coinRef] {  // FinishAnim
            if (Node* c = coinRef.Get()) c->Destroy();
        });
    // Turning about the vertical axis shows as the coin narrowing.
    NodeRef<Image> faceRef(&face);
    // The cosine is the visible width: 60 degrees shows half the coin, 90 its edge, and past 90
    // the negative scale mirrors it.
    const auto turn = [faceRef](float degrees) {
        if (Image* f = faceRef.Get()) f->scale.x = std::cos(degrees * 3.14159265f / 180.0f);
    };
    Tween::Value(face, 0.0f, LobbyTiming::kCoinTurnDegrees, LobbyTiming::kCoinTurn, turn)
        .Ease(Ease::InExpo)
        .OnComplete([faceRef, turn] {  // FinishRotate
            // The coin may have been destroyed before its turn ended, in which case there is
            // nothing to turn back.
            if (Image* f = faceRef.Get())
                Tween::Value(*f, LobbyTiming::kCoinTurnDegrees, 0.0f, LobbyTiming::kCoinTurnBack, turn)
                    .Ease(Ease::OutExpo);
        });
}

int DashboardUI::CoinsInFlight() const {
    int n = 0;
    // Coins are recognised by the name LaunchCoin gives them. One already queued for removal no
    // longer counts, although it is still among the children.
    for (const auto& c : collectParent->Children())
        if (c->name == "coin" && !c->IsDestroyQueued()) ++n;
    return n;
}

// Shows chips that were added elsewhere; it does not change the balance itself.
void DashboardUI::ChipsAddAnimation(int64_t chips) {
    gs_.PlaySFX(SoundClip::kChipsAdded);
    gs_.ShowToastMsg(FormatN0(chips) + kBonusCoinsAdded, ToastDuration::kShort);
    IncreaseChipsText->text = "+" + GS::FormatNumber(chips);
    // The previous rise left the text at its end height, so each run puts it back first.
    IncreaseChipsText->position = LobbyLayout::kIncreaseStart;
    IncreaseChipsText->SetActive(true);
    Tween::MoveLocalY(*IncreaseChipsText, LobbyLayout::kIncreaseEndY, LobbyTiming::kIncreaseRise)
        .OnComplete([this] {  // OnCompletedIncrease
            IncreaseChipsText->SetActive(false);
            // The header takes over the new balance when the rising text arrives, not when it sets
            // off.
            SetuserDetail();
        });
}

}  // namespace spades
