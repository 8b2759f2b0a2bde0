#pragma once
// The more-games screen over the lobby: the maker's other games, one cell each with its
// icon and name, added 0.2 s apart; a tap opens the game's store page.
#include <string>
#include <vector>

#include "app/engine/Image.h"
#include "app/engine/Node.h"
#include "app/engine/Popup.h"
#include "app/engine/Routine.h"
#include "app/engine/Text.h"
#include "player/GS.h"

namespace spades {

class IMGLoader;
class ScrollView;

namespace MoreGameLayout {
inline constexpr float kPanelWidth = 940, kPanelHeight = 480, kPanelY = -10;
inline constexpr float kRibbonY = 222;
inline constexpr float kListWidth = 860, kListHeight = 300, kListY = -36;
inline constexpr float kCellWidth = 196, kCellHeight = 270, kCellGap = 20;
inline constexpr float kIconSize = 150;
}  // namespace MoreGameLayout

inline constexpr double kMoreGameCellGap = 0.2;  // real seconds between two cells

class MoregameCell : public Button {
public:
    MoregameCell(GS& gs, std::vector<std::string> icons);

    // Starts loading the icon and shows the name.
    void Init();
    void OnAppBtnClick();

    IMGLoader* _img = nullptr;
    std::vector<std::string> _icons;
    Text* appName = nullptr;
    MoreGames _game;

private:
    GS& gs_;
};

class MoreGameUI : public Popup {
public:
    bool OnBack() override;
    static MoreGameUI* Inst;

    explicit MoreGameUI(GS& gs);
    ~MoreGameUI() override;

    // Creates the screen under parent (the lobby) and starts its routine.
    static MoreGameUI& Open(GS& gs, Node& parent);

    void OnMoreGameCloseClick();
    // The entry template: a new cell in the list container.
    MoregameCell& prefeb();

    Node* _moregamecellParent = nullptr;
    Node* BlurBG = nullptr;
    Node* popup = nullptr;
    Button* closeButton = nullptr;
    std::vector<MoregameCell*> cells;
    bool closing() const { return closing_; }

private:
    Routine Show();
    void Build();
    void LayoutCells();
    GS& gs_;
    ScrollView* list_ = nullptr;
    bool closing_ = false;
};

}  // namespace spades
