/*
 * Shows a row of other games in a popup and opens a game's address when its cell is tapped. Open
 * creates the screen and then starts Show, a routine that adds a cell, gives it its game and calls
 * Init, with a pause between cells. Adding a cell makes LayoutCells place the whole row again.
 * closing_ lets the exit start only once, whether by the button or the back key.
 */
#include "lobby/MoreGameUI.h"

#include <algorithm>

#include "app/engine/Engine.h"
#include "app/engine/ScrollView.h"
#include "app/engine/Tween.h"
#include "player/IMGLoader.h"
#include "services/AnalyticsManager.h"
#include "ui/Kit.h"

namespace spades {

MoreGameUI* MoreGameUI::Inst = nullptr;

using namespace kit;
using namespace kit::Palette;

namespace {
const std::vector<std::string> kWaitingIcons = {"icon/game"};
}  // namespace

MoregameCell::MoregameCell(GS& gs, std::vector<std::string> icons)
    : Button("MoregameCell", "panel/light", "app"), _icons(std::move(icons)), gs_(gs) {
    using namespace MoreGameLayout;
    size = {kCellWidth, kCellHeight};
    sliced = true;
    sliceBorder = 30;
    color = kMoreCell;
    // The waiting icon is shown until Init loads the game's own. It is read from _icons because
    // the icons parameter has already been moved from.
    _img = &Add<IMGLoader>(gs, "_img", Vec2{kIconSize, kIconSize}, _icons.empty() ? std::string() : _icons.front());
    _img->position = {0, 32};
    appName = &Label(*this, "appName", "", {0, -88}, 22, kInk,
                     {.bold = true, .box = {kCellWidth - 20, 56}, .shadow = false, .shrinkToFit = true});
    onAction = [this](const std::string& a) {
        if (a == "app") OnAppBtnClick();
    };
}

// Reads _game, so the caller must set it first.
void MoregameCell::Init() {
    _img->LoadIMG(_game.AppIconUrl);
    appName->text = _game.Appname;
}

void MoregameCell::OnAppBtnClick() {
    gs_.PlaySFX(SoundClip::kClick);
    gs_.OpenAddress(_game.AppUrl);
}

MoreGameUI::MoreGameUI(GS& gs) : Popup("MoreGameUI", gs.engine.Modals()), gs_(gs) {
    Inst = this;
    fillParent = true;
    Build();
}

MoreGameUI::~MoreGameUI() {
    // Done here, while this class's members still exist, since Show uses them between its pauses.
    CancelOwnWork();
    if (Inst == this) Inst = nullptr;
}

MoreGameUI& MoreGameUI::Open(GS& gs, Node& parent) {
    auto& screen = parent.Add<MoreGameUI>(gs);
    screen.StartRoutine(screen.Show());
    return screen;
}

void MoreGameUI::Build() {
    using namespace MoreGameLayout;
    Node& bg = Add<Node>("BlurBG");
    bg.fillParent = true;
    BlurBG = &bg;
    Image& shade = Picture(bg, "shade", "solid", {}, kCanvasSize, kShade);
    shade.fillParent = true;
    shade.raycastTarget = true;  // nothing behind the screen takes a touch

    Node& panel = Add<Node>("popup");
    panel.size = {kPanelWidth, kPanelHeight};
    panel.position = {0, kPanelY};
    popup = &panel;
    Panel(panel, "panel", "panel/light", {}, {kPanelWidth, kPanelHeight});
    Image& ribbon = Panel(panel, "ribbon", "panel/ribbon", {0, kRibbonY}, {440, 84}, 96);
    Outlined(Label(ribbon, "title", "MORE GAMES", {0, 4}, 38, kCream, {.bold = true}), kOutline, 3);

    closeButton = &IconButton(panel, "close", "icon/close", "close",
                              {kPanelWidth * 0.5f - 34, kPanelHeight * 0.5f - 34}, 70, [this](const std::string& a) {
                                  if (a == "close") OnMoreGameCloseClick();
                              });

    Panel(panel, "well", "panel/light", {0, kListY}, {kListWidth + 24, kListHeight + 16}, 30, kMoreWell);
    list_ = &panel.Add<ScrollView>("list");
    list_->size = {kListWidth, kListHeight};
    list_->position = {0, kListY};
    // Cells go into the scroll view's content node, which LayoutCells widens when the row outgrows
    // the view.
    _moregamecellParent = &list_->Content();
    _moregamecellParent->size = {kListWidth, kListHeight};
}

MoregameCell& MoreGameUI::prefeb() {
    auto& cell = _moregamecellParent->Add<MoregameCell>(gs_, kWaitingIcons);
    cells.push_back(&cell);
    LayoutCells();
    return cell;
}

void MoreGameUI::LayoutCells() {
    using namespace MoreGameLayout;
    // The gap count is guarded because size() is unsigned: 0 - 1 would wrap to a huge number.
    const float used = float(cells.size()) * kCellWidth + float(cells.size() > 0 ? cells.size() - 1 : 0) * kCellGap;
    const float width = std::max(kListWidth, used + 2 * kCellGap);
    _moregamecellParent->size = {width, kListHeight};
    // Few cells sit centred; a longer list starts at the left edge and scrolls.
    float x = -used * 0.5f;
    // Three cells use 628, and 668 with margins fits in 860, so x starts at -314. Four use 844,
    // and 884 does not fit: the width becomes 884 and x starts at -422.
    if (used + 2 * kCellGap > kListWidth) x = -width * 0.5f + kCellGap;
    for (MoregameCell* c : cells) {
        c->position = {x + kCellWidth * 0.5f, 0};
        x += kCellWidth + kCellGap;
    }
}

Routine MoreGameUI::Show() {
    // 1.
    AnalyticsManager::MoreGames();
    // 2.
    GS::PopupEntrance(*BlurBG, *popup);
    // 3. The list as it is now; a later reply does not change an open screen.
    const std::vector<MoreGames> games = gs_._moreGames;
    for (size_t i = 0; i < games.size(); ++i) {
        MoregameCell& cell = prefeb();
        cell._game = games[i];
        cell.Init();
        // The screen can be closed during this pause; after the last cell there is none.
        if (i + 1 < games.size()) co_await WaitSecondsRealtime(kMoreGameCellGap);
    }
}

void MoreGameUI::OnMoreGameCloseClick() {
    gs_.PlaySFX(SoundClip::kClick);
    // The click sounds on a repeated press too, but a second PopupExit must not start on a screen
    // that is already leaving.
    if (closing_) return;
    closing_ = true;
    GS::PopupExit(*BlurBG, *popup, *this);
}

bool MoreGameUI::OnBack() {
    // The back key closes it like its close button.
    if (!closing_) OnMoreGameCloseClick();
    return true;
}

}  // namespace spades
