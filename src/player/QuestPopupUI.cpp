/*
 * Shows the daily or milestone quests as rows and pays out claims. The screen builds its nodes
 * invisible, then Start fades them in and fills the list for the daily tab; switching tabs
 * discards the rows and makes new ones. A row keeps its list kind and index, and a press on its
 * claim button goes to the screen, which looks the quest up again, marks it claimed, credits the
 * wallet and redraws the row. Quests are edited in place in the manager's lists. Closing fades the
 * screen out before it is destroyed.
 */
#include "player/QuestPopupUI.h"

#include <optional>

#include "app/engine/Engine.h"
#include "app/engine/Tween.h"
#include "app/platform/Media.h"
#include "core/Records.h"
#include "player/LevelManager.h"
#include "player/LevelQuestHost.h"
#include "player/QuestManager.h"
#include "player/Wallet.h"
#include "ui/Kit.h"

namespace spades {

using namespace kit;
using namespace kit::Palette;

namespace {

const char* IconFor(QuestType type) {
    switch (type) {
        case QuestType::WonGame: return "icon/trophy";
        case QuestType::WatchVideo: return "icon/video";
        case QuestType::PlayGameChips: return "chips";
        case QuestType::WonGameChips: return "coin";
        case QuestType::ShareGame: return "icon/share";
        case QuestType::PlayGame:
        case QuestType::None: break;
    }
    // Shared by PlayGame, None and a value outside the enumeration.
    return "icon/game";
}

// The list a row reads from; null without a manager.
std::vector<Quest>* ListOf(QuestManager* qm, bool isDaily) {
    // Without a manager the screen still opens, with no rows. Otherwise the pointer leads to the
    // manager's own list, so edits made through it are what SaveData later writes.
    if (!qm) return nullptr;
    return isDaily ? &qm->DailyQuests : &qm->mileStoneQuests;
}

}  // namespace

// ---------------------------------------------------------------- row

QuestRender::QuestRender(QuestPopupUI& screen) : Node("questRender"), screen_(screen) {
    using namespace QuestLayout;
    size = {kRowWidth, kRowCardHeight};
    // Children are placed from the row's centre, so this is its left edge. The texts use a pivot
    // of {0, 0.5}, which makes their x the left end rather than the middle.
    constexpr float left = -kRowWidth * 0.5f;

    Image& card = Panel(*this, "card", "panel/dark", {}, size, 30);
    card.color = kRowBand;

    icon = &Picture(*this, "icon", "icon/game", {left + 44, 0}, {50, 50});
    icon->preserveAspect = true;

    NameText = &Label(*this, "NameText", "", {left + 86, 14}, 25, kCream, {.bold = true, .shadow = false});
    NameText->size = {520, 32};
    NameText->pivot = {0, 0.5f};
    NameText->align = TextAlign::Left;

    Image& barBack = Panel(*this, "barBack", "bar/back", {left + 86, -17}, {300, 20}, kBarSlice);
    barBack.pivot = {0, 0.5f};
    progressBar = &Panel(barBack, "barFill", "bar/fill", {}, {300, 20}, kBarSlice);
    progressBar->fillMethod = FillMethod::Horizontal;
    progressBar->fillOrigin = FillOrigin::Left;
    // Stays empty until SetData supplies the quest's fill, from 0 to 1.
    progressBar->fillAmount = 0;

    ProgressText = &Label(*this, "ProgressText", "", {left + 402, -17}, 20, kProgressText, {.shadow = false});
    ProgressText->size = {200, 26};
    ProgressText->pivot = {0, 0.5f};
    ProgressText->align = TextAlign::Left;

    constexpr float slotX = kRowWidth * 0.5f - 110;  // the right-hand slot: bonus, claim or claimed
    bonusObj = &Add<Node>("bonus");
    bonusObj->position = {slotX, 0};
    Picture(*bonusObj, "coin", "coin", {-58, 0}, {40, 40});
    BonusText = &Label(*bonusObj, "BonusText", "", {-30, 1}, 28, kGold, {.bold = true, .shadow = false});
    BonusText->size = {130, 34};
    BonusText->pivot = {0, 0.5f};
    BonusText->align = TextAlign::Left;
    Outlined(*BonusText, WithAlpha(kBlack, 0.55f), 2);

    claimButton = &TextButton(*this, "claim", "button/gold", "collect", "CLAIM", {slotX, 0}, {168, 56}, 26);
    claimButton->onAction = [this](const std::string& action) { OnButtonClick(action); };

    claimedMark = &Add<Node>("claimed");
    claimedMark->position = {slotX, 0};
    Picture(*claimedMark, "check", "icon/check", {-62, 0}, {40, 40}, kGain);
    Text& claimedText = Label(*claimedMark, "text", "CLAIMED", {-36, 1}, 24, kGain, {.bold = true, .shadow = false});
    claimedText.size = {140, 30};
    claimedText.pivot = {0, 0.5f};
    claimedText.align = TextAlign::Left;
}

// Runs when the row is made and again after a claim, so it has to set everything that can differ
// between the two.
void QuestRender::SetData(Quest& quest, bool isDaily, size_t index) {
    isDaily_ = isDaily;
    // An index is kept rather than a pointer to the quest, so onCollect can check it against the
    // list as it stands at the press.
    index_ = index;
    // Takes the quest by non-const reference and may change the list entry itself, so it runs
    // before anything is shown.
    const QuestRowState row = QuestManager::PrepareRow(quest, isDaily);
    icon->sprite = IconFor(quest.questType);
    NameText->text = row.NameText;
    ProgressText->text = row.ProgressText;
    BonusText->text = row.BonusText;
    progressBar->fillAmount = row.fill;
    // These three nodes share the right-hand slot; the flags from PrepareRow decide which of them
    // is seen.
    claimedMark->SetActive(row.showClaimed);
    claimButton->SetActive(row.showClaimButton);
    bonusObj->SetActive(row.showBonus);
}

void QuestRender::OnButtonClick(const std::string& action) {
    if (action == "collect") collect();
}

void QuestRender::collect() {
    Progression().PlaySfx(SoundClip::kClick);
    // The row cannot pay by itself: the screen has the manager and knows whether it is closing.
    screen_.onCollect(*this);
}

// ---------------------------------------------------------------- screen

QuestPopupUI* QuestPopupUI::Inst = nullptr;

QuestPopupUI::QuestPopupUI(QuestManager* quests) : Popup("QuestPopup"), quests_(quests) {
    Inst = this;
    fillParent = true;
    Build();
}

QuestPopupUI::~QuestPopupUI() {
    CancelOwnWork();
    // Cleared only if it still points here, so destroying an older screen does not unregister a
    // newer one.
    if (Inst == this) Inst = nullptr;
}

QuestPopupUI& QuestPopupUI::Open(QuestManager* quests, Node& parent) {
    auto& screen = parent.Add<QuestPopupUI>(quests);
    screen.Start();
    return screen;
}

void QuestPopupUI::Build() {
    using namespace QuestLayout;
    _blurBG = &Add<Node>("_blurBG");
    _blurBG->fillParent = true;
    Image& shade = Picture(*_blurBG, "shade", "solid", {}, kCanvasSize, kShade);
    shade.fillParent = true;
    shade.raycastTarget = true;  // nothing behind the screen takes a touch

    Panel(*_blurBG, "panel", "panel/light", {0, kPanelY}, {kPanelWidth, kPanelHeight});
    Image& ribbon = Panel(*_blurBG, "ribbon", "panel/ribbon", {0, kRibbonY}, {420, 84}, 96);
    Text& title = Label(ribbon, "title", "QUESTS", {0, 4}, 40, kCream, {.bold = true, .shadow = false});
    Outlined(title, kOutline, 3);

    closeButton = &TextButton(*_blurBG, "close", "button/round", "close", "",
                              {kPanelWidth * 0.5f - 34, kPanelY + kPanelHeight * 0.5f - 34}, {70, 70}, 30);
    closeButton->sliced = false;
    Picture(*closeButton, "icon", "icon/close", {}, {40, 40});

    btnDaily = &TextButton(*_blurBG, "btnDaily", "button/gold", "daily", "DAILY", {-kTabX, kTabY},
                           {kTabWidth, kTabHeight}, 28);
    btnMileStone = &TextButton(*_blurBG, "btnMileStone", "button/grey", "milestone", "MILESTONE", {kTabX, kTabY},
                               {kTabWidth, kTabHeight}, 28);
    // One handler serves all three buttons; the action string given to each above tells them
    // apart.
    for (Button* b : {btnDaily, btnMileStone, closeButton})
        b->onAction = [this](const std::string& action) { onBtnClick(action); };

    Image& well = Panel(*_blurBG, "well", "panel/light", {0, kListY},
                        {kListWidth + 2 * kWellMarginX, kListHeight + 2 * kWellMarginY}, 30);
    well.color = kQuestWell;
    rendContainer = &_blurBG->Add<QuestScrollList>("rendContainer");
    rendContainer->size = {kListWidth, kListHeight};
    rendContainer->position = {0, kListY};
    rendContainer->Relayout();

    // Build leaves the whole group invisible, so Start must run for anything to be seen.
    _blurBG->opacity = 0;
}

void QuestPopupUI::Start() {
    Tween::Fade(*_blurBG, 1, QuestTiming::kFade).Ease(Ease::OutExpo);
    SelectButtons(1);
    // Keep the list at its top while the screen fades in.
    TaskHandle hold = EveryFrame([this](float) { rendContainer->ScrollToTop(); });
    // The handle is copied into the delayed call because the local one ends with Start. Without
    // this cancel the list would be pulled back to its top every frame and could not be scrolled.
    Invoke("releaseHold", QuestTiming::kFade, [hold] { hold.Cancel(); });
}

void QuestPopupUI::StyleTab(Button& tab, bool selected) {
    // Blocking the selected tab also avoids rebuilding the rows already on show.
    tab.interactable = !selected;
    tab.sprite = selected ? "button/gold" : "button/grey";
    // A selected tab is not pressable but must not look disabled.
    tab.disabledTint = kWhite;
    if (auto* label = tab.FindAs<Text>("label")) label->color = selected ? kWhite : kTabIdle;
}

void QuestPopupUI::SelectButtons(int which) {
    // 1 means daily; any other value means milestones.
    dailySelected_ = which == 1;
    StyleTab(*btnDaily, dailySelected_);
    StyleTab(*btnMileStone, !dailySelected_);

    Node& content = rendContainer->Content();
    // rows_ holds plain pointers to these children, so it is emptied along with them.
    content.DestroyChildren();
    rows_.clear();
    std::vector<Quest>* list = ListOf(quests_, dailySelected_);
    const size_t count = list ? list->size() : 0;
    const float height = QuestLayout::kRowHeight * static_cast<float>(count);
    // The content is exactly as tall as its rows, and 0 for an empty or absent list.
    content.size = {QuestLayout::kListWidth, height};
    for (size_t i = 0; i < count; ++i) {
        auto& row = content.Add<QuestRender>(*this);
        // Measured from the content's centre, first row on top: with three rows the height is 3
        // row heights, and y comes to 1.5 - 0.5 = 1, then 0, then -1 row heights.
        row.position = {0, height * 0.5f - QuestLayout::kRowHeight * (static_cast<float>(i) + 0.5f)};
        row.SetData((*list)[i], dailySelected_, i);
        rows_.push_back(&row);
    }
    rendContainer->ScrollToTop();
}

void QuestPopupUI::onBtnClick(const std::string& action) {
    if (action == "daily") {
        Progression().PlaySfx(SoundClip::kClick);
        SelectButtons(1);
    } else if (action == "milestone") {
        Progression().PlaySfx(SoundClip::kClick);
        SelectButtons(0);
    } else if (action == "close") {
        Progression().PlaySfx(SoundClip::kClick);
        onCloseScreen();
    }
}

void QuestPopupUI::onCollect(QuestRender& row) {
    // The screen stays alive during its fade-out, so a claim pressed in that time is ignored.
    if (closing_) return;
    std::vector<Quest>* list = ListOf(quests_, row.isDaily());
    // A non-null list also proves quests_ is set, which the SaveData call below relies on.
    if (!list || row.index() >= list->size()) return;
    Quest& quest = (*list)[row.index()];
    // The claim and its chips change together and reach the store in one flush: no kill can
    // leave a claimed quest unpaid. The screen stays open for the next claim: the row shows
    // it claimed, and the reward shows over the list.
    quest.isCompleted = true;
    {
        LevelQuestHost& host = Progression();
        // Optional because a change can only begin on a wallet: without one the quest lists are
        // still saved, and the credit and commit are skipped.
        std::optional<Wallet::Change> change;
        if (host.wallet) change.emplace(host.wallet->Begin());
        if (change) change->Credit(ChipReason::QuestClaim, quest.Bonus);
        quests_->SaveData();
        if (change) change->Commit();
    }
    row.SetData(quest, row.isDaily(), row.index());
    ShowClaim(quest.Bonus);
}

void QuestPopupUI::onCloseScreen() {
    if (closing_) return;
    // Set before the fade starts, so a second close cannot start another fade and a second
    // Destroy.
    closing_ = true;
    Tween::Fade(*_blurBG, 0, QuestTiming::kFade).Ease(Ease::OutExpo).OnComplete([this] { Destroy(); });
}

void QuestPopupUI::ShowClaim(int64_t bonus) {
    LevelQuestHost& host = Progression();
    // Both hooks may be unset. When showQuestBonus is there it takes over, and the lobby refresh
    // is not called from here.
    if (host.showQuestBonus) {
        host.showQuestBonus(bonus);
        return;
    }
    if (host.refreshLobbyUser) host.refreshLobbyUser();
}

bool QuestPopupUI::OnBack() {
    // Goes the same way as the close button, so the back key gets the click sound and the guard
    // against closing twice.
    onBtnClick("close");
    return true;
}

}  // namespace spades
