#pragma once
// The quest screen: daily and milestone tabs, one row per quest with its progress and
// bonus, claiming a reached quest (credited and saved at once), and the close that shows
// the claimed bonus arriving.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/engine/Image.h"
#include "app/engine/Node.h"
#include "app/engine/Popup.h"
#include "app/engine/Text.h"
#include "player/Quest.h"
#include "player/QuestScrollList.h"

namespace spades {

class QuestManager;
class QuestPopupUI;

namespace QuestTiming {
inline constexpr double kFade = 0.6;  // background in and out; the list is held at its top meanwhile
}  // namespace QuestTiming

namespace QuestLayout {
inline constexpr float kPanelWidth = 1010, kPanelHeight = 630, kPanelY = -22;
inline constexpr float kRibbonY = 292;
inline constexpr float kTabY = 214, kTabX = 132, kTabWidth = 244, kTabHeight = 66;
inline constexpr float kListWidth = 930, kListHeight = 470, kListY = -77;
// The well reaches this far past the list: rows are cut inside its inner line, never on it.
inline constexpr float kWellMarginX = 12, kWellMarginY = 18;
inline constexpr float kRowHeight = 78;  // one row's slot in the list
inline constexpr float kRowWidth = 910, kRowCardHeight = 70;
}  // namespace QuestLayout

// One row of the quest screen (made by the row template).
class QuestRender : public Node {
public:
    explicit QuestRender(QuestPopupUI& screen);

    // The row of quest `index` of the daily (isDaily) or milestone list.
    void SetData(Quest& quest, bool isDaily, size_t index);
    // "collect"; anything else does nothing.
    void OnButtonClick(const std::string& action);
    void collect();

    bool isDaily() const { return isDaily_; }
    size_t index() const { return index_; }

    Image* icon = nullptr;
    Text* NameText = nullptr;
    Text* ProgressText = nullptr;
    Image* progressBar = nullptr;  // the fill
    Node* bonusObj = nullptr;      // coin and amount
    Text* BonusText = nullptr;
    Button* claimButton = nullptr;
    Node* claimedMark = nullptr;

private:
    QuestPopupUI& screen_;
    bool isDaily_ = true;
    size_t index_ = 0;
};

class QuestPopupUI : public Popup {
public:
    bool OnBack() override;
    // quests: the lists shown and claimed; null shows none.
    explicit QuestPopupUI(QuestManager* quests);
    ~QuestPopupUI() override;

    static QuestPopupUI* Inst;

    // Creates the screen under parent (the lobby) and starts its entrance.
    static QuestPopupUI& Open(QuestManager* quests, Node& parent);

    void Start();
    // 1 selects the daily list, 0 the milestone list.
    void SelectButtons(int which);
    // "daily", "milestone", "close"; anything else does nothing.
    void onBtnClick(const std::string& action);
    void onCollect(QuestRender& row);
    void onCloseScreen();

    bool dailySelected() const { return dailySelected_; }
    bool closing() const { return closing_; }
    const std::vector<QuestRender*>& rows() const { return rows_; }

    Node* _blurBG = nullptr;  // dim and panel, faded as one group
    Button* btnDaily = nullptr;
    Button* btnMileStone = nullptr;
    Button* closeButton = nullptr;
    QuestScrollList* rendContainer = nullptr;

private:
    void Build();
    void StyleTab(Button& tab, bool selected);
    // The claimed bonus: the lobby's coin flight and reward over this screen, or the balance
    // refreshed where no lobby shows it.
    void ShowClaim(int64_t bonus);

    std::vector<QuestRender*> rows_;
    QuestManager* quests_;
    bool dailySelected_ = true;
    bool closing_ = false;
};

}  // namespace spades
