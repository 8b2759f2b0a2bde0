#include "lobby/MoreGameUI.h"

#include <algorithm>

#include "app/engine/ScrollView.h"
#include "app/engine/Tween.h"
#include "lobby/LobbyLook.h"
#include "player/IMGLoader.h"
#include "player/LevelQuestUi.h"
#include "services/AnalyticsManager.h"

namespace spades {

MoreGameUI* MoreGameUI::Inst = nullptr;

using namespace lobby_look;

namespace {
const Color kCellCard{0.99f, 0.96f, 0.90f, 1};
const Color kCellName{0.16f, 0.11f, 0.05f, 1};
const std::vector<std::string> kPlaceholderIcons = {"icon/game"};
}  // namespace

MoregameCell::MoregameCell(GS& gs, std::vector<std::string> icons)
    : Button("MoregameCell", "panel/light", "app"), _icons(std::move(icons)), gs_(gs) {
    using namespace MoreGameLayout;
    size = {kCellWidth, kCellHeight};
    sliced = true;
    sliceBorder = 30;
    color = kCellCard;
    _img = &Add<IMGLoader>(gs, "_img", Vec2{kIconSize, kIconSize}, _icons.empty() ? std::string() : _icons.front());
    _img->position = {0, 32};
    appName = &progression_ui::AddText(*this, "appName", "", 22, {0, -88}, kCellName, true);
    appName->size = {kCellWidth - 20, 56};
    appName->wrapWidth = kCellWidth - 20;
    onAction = [this](const std::string& a) {
        if (a == "app") OnAppBtnClick();
    };
}

void MoregameCell::Init() {
    _img->LoadIMG(_game.AppIconUrl);
    appName->text = _game.Appname;
}

void MoregameCell::OnAppBtnClick() {
    gs_.PlaySFX(0);
    gs_.OpenAddress(_game.AppUrl);
}

MoreGameUI::MoreGameUI(GS& gs) : Node("MoreGameUI"), gs_(gs) {
    Inst = this;
    fillParent = true;
    Build();
}

MoreGameUI::~MoreGameUI() {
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
    Image& shade = AddImage(bg, "shade", "solid", kCanvasSize, {}, kDim);
    shade.fillParent = true;
    shade.raycastTarget = true;  // nothing behind the screen takes a touch

    Node& panel = Add<Node>("popup");
    panel.size = {kPanelWidth, kPanelHeight};
    panel.position = {0, kPanelY};
    popup = &panel;
    AddPanel(panel, "panel", "panel/light", {kPanelWidth, kPanelHeight}, {});
    Image& ribbon = AddPanel(panel, "ribbon", "panel/ribbon", {440, 84}, {0, kRibbonY}, 96);
    Text& title = AddText(ribbon, "title", "MORE GAMES", 38, {0, 4}, kCream, true);
    Outline(title, progression_ui::kOutline, 3);

    closeButton = &AddButton(panel, "close", "button/round", "close", "", {70, 70},
                             {kPanelWidth * 0.5f - 34, kPanelHeight * 0.5f - 34});
    closeButton->sliced = false;
    AddImage(*closeButton, "icon", "icon/close", {40, 40});
    closeButton->onAction = [this](const std::string& a) {
        if (a == "close") OnMoreGameCloseClick();
    };

    Image& well = AddPanel(panel, "well", "panel/light", {kListWidth + 24, kListHeight + 16}, {0, kListY}, 30);
    well.color = Color{0.86f, 0.80f, 0.68f, 1};
    list_ = &panel.Add<ScrollView>("list");
    list_->size = {kListWidth, kListHeight};
    list_->position = {0, kListY};
    _moregamecellParent = &list_->Content();
    _moregamecellParent->size = {kListWidth, kListHeight};
}

MoregameCell& MoreGameUI::prefeb() {
    auto& cell = _moregamecellParent->Add<MoregameCell>(gs_, kPlaceholderIcons);
    cells.push_back(&cell);
    LayoutCells();
    return cell;
}

void MoreGameUI::LayoutCells() {
    using namespace MoreGameLayout;
    const float used = float(cells.size()) * kCellWidth + float(cells.size() > 0 ? cells.size() - 1 : 0) * kCellGap;
    const float width = std::max(kListWidth, used + 2 * kCellGap);
    _moregamecellParent->size = {width, kListHeight};
    // Few cells sit centred; a longer list starts at the left edge and scrolls.
    float x = -used * 0.5f;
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
        if (i + 1 < games.size()) co_await WaitSecondsRealtime(kMoreGameCellGap);
    }
}

void MoreGameUI::OnMoreGameCloseClick() {
    gs_.PlaySFX(0);
    if (closing_) return;
    closing_ = true;
    GS::PopupExit(*BlurBG, *popup, *this);
}

}  // namespace spades
