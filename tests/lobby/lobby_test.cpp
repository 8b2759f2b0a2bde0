// The lobby: the table a balance plays at, the play buttons, the header, the reward
// presentation and the return from a table.
#include <functional>
#include <utility>
#include <vector>

#include "LobbyFixture.h"
#include "app/engine/Image.h"
#include "app/engine/Text.h"
#include "core/Helpers.h"
#include "lobby/CollectPopup.h"
#include "player/LevelManager.h"
#include "player/LevelUpPopup.h"
#include "player/QuestPopupUI.h"
#include "table/screens/SpadesAlertUI.h"
#include "ui/PlatformUI.h"

namespace spades::test {
namespace {

// Upper limits belong to the lower table: 25000 still gives 0 and 25001 gives 1. Balances too
// small to play, such as 1999, also map to 0, so refusing them is left to the play button.
TEST(LobbyTable, ChosenByBalance) {
    const std::vector<std::pair<int64_t, int>> cases = {
        {1999, 0},  {2000, 0},  {10000, 0}, {25000, 0},  {25001, 1},
        {40000, 1}, {40001, 2}, {50000, 2}, {750000, 6}, {750001, 7},
    };
    for (const auto& [balance, table] : cases) EXPECT_EQ(DashboardUI::AutoassignTable(balance), table) << balance;
}

TEST_F(LobbyTest, PlayButtonOpensTheTableChosenByBalance) {
    DashboardUI& lobby = OpenLobby();
    // Set after the lobby has opened, so the press must read the balance at that moment. 40001 is
    // the lowest balance of table 2, whose boot and trick limits are checked below.
    Chips() = 40001;
    pointer.Tap(*lobby.PlayButton(Varient::Mirror));
    EXPECT_EQ(gs->_tableInfo._varient, Varient::Mirror);
    EXPECT_EQ(gs->_tableInfo.boot_amount, 8000);
    EXPECT_EQ(gs->_tableInfo.min_trick, -200);
    EXPECT_EQ(gs->_tableInfo.max_trick, 150);
    // The table opens some steps after the press, while the table info is already filled in when
    // the tap returns.
    ASSERT_TRUE(RunUntil([&] { return tablesOpened == 1; }, 1.0));
}

// The keyboard alone: Right twice and Enter open the second variant's table; with an alert
// up the arrows leave the lobby alone and Enter presses the alert's main button.
TEST_F(LobbyTest, TheKeyboardChoosesAndOpensATable) {
    DashboardUI& lobby = OpenLobby();
    // Sends one key and lets a few steps run, so that its effect is visible to the next check.
    const auto key = [&](Key k) {
        engine.Input().KeyDown(KeyPress{k});
        RunFor(0.05);
    };
    // One chip below what is needed to play, so Enter on the focused button leads to the alert and
    // opens no table.
    Chips() = 1999;
    key(Key::Right);
    // The first arrow press gives the focus to the first button; there is no focus to move before
    // that.
    EXPECT_EQ(lobby.KeyFocus(), 0);
    key(Key::Enter);  // too few chips: the alert
    SpadesAlertUI* alert = SpadesAlertUI::Newest();
    ASSERT_NE(alert, nullptr);
    RunFor(0.6);
    key(Key::Right);
    // The alert takes the keys while it is up. If the arrow reached the lobby, the focus would be
    // at 1 here and the later Right would choose the wrong table.
    EXPECT_EQ(lobby.KeyFocus(), 0);
    key(Key::Enter);
    RunFor(0.6);
    EXPECT_EQ(SpadesAlertUI::Newest(), nullptr);

    Chips() = 40001;
    // The focus survived the alert, so this second Right moves it from 0 to 1, the Solo button.
    key(Key::Right);
    EXPECT_EQ(lobby.KeyFocus(), 1);
    key(Key::Enter);
    EXPECT_EQ(lobby.KeyTargets()[1], lobby.PlayButton(Varient::Solo));
    EXPECT_EQ(gs->_tableInfo._varient, Varient::Solo);
    ASSERT_TRUE(RunUntil([&] { return tablesOpened == 1; }, 1.0));
}

TEST_F(LobbyTest, TooFewChipsShowsTheAlertAndStartsNothing) {
    DashboardUI& lobby = OpenLobby();
    Chips() = 1999;
    pointer.Tap(*lobby.PlayButton(Varient::Solo));
    // The variant is stored before the balance is checked, so it changes even when the press is
    // refused.
    EXPECT_EQ(gs->_tableInfo._varient, Varient::Solo);
    SpadesAlertUI* alert = SpadesAlertUI::Newest();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->alertTitle->text, "Alert");
    EXPECT_EQ(alert->alertMsg->text, kNotEnoughToPlay);
    // Twice the second that other tests allow for a table to open, so a late opening would be
    // noticed.
    RunFor(2);
    EXPECT_EQ(tablesOpened, 0);
    // Its button closes it.
    pointer.Tap(*alert->ButtonObjs[kAlertSlotOk]);
    RunFor(0.5);
    EXPECT_EQ(SpadesAlertUI::Newest(), nullptr);
}

// The half second counts from the last press that acted. The ignored press comes at 0.3 s and the
// next at 0.55 s: just 0.25 s after the ignored one, yet it acts, so an ignored press does not
// restart the wait.
TEST_F(LobbyTest, SecondPressWithinHalfASecondIsIgnored) {
    DashboardUI& lobby = OpenLobby();
    Chips() = 1999;  // every press that acts opens one alert
    // Alerts are added as children of the lobby's root, so the growth of the child count is the
    // number of alerts opened.
    const auto alerts = [&] { return lobby.Root().ChildCount(); };
    const size_t before = alerts();
    const size_t sounds = fakes.sound.played.size();
    // The handler as the buttons call it: an open alert would take a second tap itself.
    lobby.onPlayingOptionsClick(int(Varient::Classic));
    EXPECT_EQ(alerts(), before + 1);
    RunFor(0.3);
    lobby.onPlayingOptionsClick(int(Varient::Whiz));
    EXPECT_EQ(alerts(), before + 1);
    // An ignored press must return before it touches the chosen variant.
    EXPECT_EQ(gs->_tableInfo._varient, Varient::Classic);
    EXPECT_EQ(fakes.sound.played.size(), sounds + 1);  // the ignored press makes no sound
    RunFor(0.25);
    lobby.onPlayingOptionsClick(int(Varient::Whiz));
    EXPECT_EQ(alerts(), before + 2);
    EXPECT_EQ(gs->_tableInfo._varient, Varient::Whiz);
}

TEST_F(LobbyTest, HeaderShowsTheProfile) {
    // The profile is set before the lobby opens, because the header takes its texts from it at
    // that time.
    gs->myProfile.myInfo.username = "Ann Lee";
    Chips() = 1234567;
    DashboardUI& lobby = OpenLobby();
    EXPECT_EQ(lobby.userName->text, "Ann Lee");
    EXPECT_EQ(lobby.userChip->text, "1.23M");
    EXPECT_EQ(lobby.lvlTxt->text, "1");
    EXPECT_EQ(lobby.profilePic->sprite, gs->userProfileSprite);
}

// Up to three decimals are shown and trailing zeros are cut: 3/8 gives "37.5%", 2/5 gives "40%"
// and a third "33.333%". The bar gets the same ratio unrounded.
TEST_F(LobbyTest, ProgressPercentInItsShortestForm) {
    DashboardUI& lobby = OpenLobby();
    const int64_t target = managers->levels.CurrentLevelData.TargetBet;
    const std::vector<std::pair<int64_t, std::string>> cases = {
        {target * 3 / 8, "37.5%"}, {target * 2 / 5, "40%"}, {0, "0%"}, {target / 3, "33.333%"}};
    for (const auto& [chips, text] : cases) {
        gs->CurrentLevelChips = chips;
        lobby.UpdateProgress();
        EXPECT_EQ(lobby.levelPertext->text, text);
        EXPECT_FLOAT_EQ(lobby.ProgressImg->fillAmount, float(double(chips) / double(target)));
    }
}

TEST_F(LobbyTest, QuestBadgeHiddenAtZero) {
    DashboardUI& lobby = OpenLobby();
    auto& quests = managers->quests.DailyQuests;
    for (Quest& q : quests) q.AchievedValue = 0;
    lobby.UpdateQuestNotification();
    // The whole badge is hidden through the text's parent, so that no empty badge stays behind at
    // zero.
    EXPECT_FALSE(lobby.questCountText->Parent()->IsActive());
    // A quest counts for the badge once its achieved value reaches its target; three are completed
    // here.
    for (size_t i = 0; i < 3; ++i) quests[i].AchievedValue = quests[i].TargetValue;
    // Saving the quests refreshes the badge.
    managers->quests.SaveData();
    EXPECT_TRUE(lobby.questCountText->IsShown());
    EXPECT_EQ(lobby.questCountText->text, "3");
}

TEST_F(LobbyTest, QuestButtonOpensTheQuestScreenOverTheLobby) {
    DashboardUI& lobby = OpenLobby();
    pointer.Tap(*lobby.questBtn);
    ASSERT_NE(QuestPopupUI::Inst, nullptr);
    // As a child of the lobby's root the screen lies over the lobby and goes away with it.
    EXPECT_EQ(QuestPopupUI::Inst->Parent(), &lobby.Root());
}

// The balance changes in the call itself, while the coins, the popup and the header text follow
// over the next two seconds. Closing the lobby during the flight therefore loses no chips.
TEST_F(LobbyTest, QuestRewardFliesCoinsAndShowsTheSamePopup) {
    DashboardUI& lobby = OpenLobby();
    Chips() = 10000;
    lobby.PathAnimation(5000, lobby._questpath);
    EXPECT_EQ(Chips(), 15000);  // at once
    // A twentieth of the chips counts towards the level: 5000 / 20 = 250.
    EXPECT_EQ(gs->CurrentLevelChips, 250);
    RunFor(1.0);
    EXPECT_GT(lobby.CoinsInFlight(), 5);
    // The popup appears as the flight ends, and by then the header shows the new balance.
    ASSERT_TRUE(RunUntil([&] { return CollectPopup::Inst != nullptr; }, 1.1));
    EXPECT_EQ(CollectPopup::Inst->msgText->text, "Congratulations! You got 5,000 gold coins by timer bonus.");
    EXPECT_EQ(lobby.userChip->text, "15,000");
    RunFor(0.6);
    pointer.Tap(*CollectPopup::Inst->okButton);
    RunFor(1.0);
    EXPECT_EQ(CollectPopup::Inst, nullptr);
    EXPECT_EQ(lobby.CoinsInFlight(), 0);
}

// Chips from the timer bonus and from a claimed quest reach the store the moment they are
// credited, the claim with them; the lobby's coin flight for the quest only shows them.
TEST_F(LobbyTest, CollectedAndClaimedChipsAreStoredAtOnce) {
    DashboardUI& lobby = OpenLobby();
    ASSERT_TRUE(RunUntil([&] { return lobby.isOpen(); }, 62));
    pointer.Tap(*lobby.bonusBtn);
    EXPECT_EQ(Chips(), 50000 + 2000);
    EXPECT_EQ(fakes.prefs.GetString("chip"), "52000");
    EXPECT_EQ(fakes.prefs.GetString("CurrentLevelChips"), "100");
    ASSERT_TRUE(RunUntil([&] { return CollectPopup::Inst != nullptr; }, 3));
    RunFor(0.6);
    pointer.Tap(*CollectPopup::Inst->okButton);
    RunFor(3.0);

    managers->quests.DailyQuests[3].AchievedValue = 20;  // "Play Mirror mode 20 times", 900
    pointer.Tap(*lobby.questBtn);
    RunFor(0.7);
    ASSERT_NE(QuestPopupUI::Inst, nullptr);
    pointer.Tap(*QuestPopupUI::Inst->rows()[3]->claimButton);
    EXPECT_EQ(Chips(), 52900);
    EXPECT_EQ(fakes.prefs.GetString("chip"), "52900");
    EXPECT_NE(fakes.prefs.GetString("Quest").find(
                  R"("Bonus":900,"TargetValue":20,"AchievedValue":20,"tableType":4,"isCompleted":true)"),
              std::string::npos)
        << fakes.prefs.GetString("Quest");
    EXPECT_GT(lobby.CoinsInFlight(), 0);
    // The reward over the list, which stays open with the row claimed; OK goes back to it.
    ASSERT_TRUE(RunUntil([&] { return CollectPopup::Inst != nullptr; }, 3));
    ASSERT_NE(QuestPopupUI::Inst, nullptr);
    EXPECT_EQ(engine.Modals().Top(), CollectPopup::Inst);
    EXPECT_FALSE(QuestPopupUI::Inst->rows()[3]->claimButton->IsActive());
    EXPECT_TRUE(QuestPopupUI::Inst->rows()[3]->claimedMark->IsActive());
    EXPECT_EQ(lobby.userChip->text, "52,900");
    EXPECT_EQ(Chips(), 52900);  // shown, not paid twice
    RunFor(0.6);
    pointer.Tap(*CollectPopup::Inst->okButton);
    ASSERT_TRUE(RunUntil([&] { return CollectPopup::Inst == nullptr; }, 3));
    EXPECT_EQ(engine.Modals().Top(), QuestPopupUI::Inst);

    // The next claim from the same screen.
    managers->quests.DailyQuests[2].AchievedValue = managers->quests.DailyQuests[2].TargetValue;
    QuestPopupUI::Inst->SelectButtons(1);
    const int64_t bonus = managers->quests.DailyQuests[2].Bonus;
    pointer.Tap(*QuestPopupUI::Inst->rows()[2]->claimButton);
    EXPECT_EQ(Chips(), 52900 + bonus);
    ASSERT_TRUE(RunUntil([&] { return CollectPopup::Inst != nullptr; }, 3));
    EXPECT_NE(QuestPopupUI::Inst, nullptr);
}

TEST_F(LobbyTest, ChipsAddAnimationToastsAndRefreshes) {
    DashboardUI& lobby = OpenLobby();
    Chips() = 3500;  // credited by the caller
    lobby.ChipsAddAnimation(1500);
    EXPECT_TRUE(lobby.IncreaseChipsText->IsShown());
    EXPECT_EQ(lobby.IncreaseChipsText->text, "+1,500");
    Step();
    EXPECT_EQ(fakes.toast->CurrentText(), "1,500 bonus coins added");
    RunFor(0.6);
    EXPECT_FALSE(lobby.IncreaseChipsText->IsActive());
    EXPECT_EQ(lobby.userChip->text, "3,500");
}

// The draw after a table: 25 to 29 of 0 to 99 shows the "Oopps!" alert.
TEST_F(LobbyTest, ReturnFromTableDrawsTheOoppsAlert) {
    // Repeats the lobby's draw on a generator of its own, so the result of a seed is known before
    // the lobby is opened with it.
    const auto drawFor = [](uint64_t seed) {
        Random probe(seed);
        return RandomRange(0, 99, probe);
    };
    // The loops look for the first seed that draws inside the alert's range and the first that
    // draws outside it, so the test does not depend on what a certain seed gives.
    uint64_t hit = 1, miss = 1;
    while (drawFor(hit) < kOoppsFirst || drawFor(hit) > kOoppsLast) ++hit;
    while (drawFor(miss) >= kOoppsFirst && drawFor(miss) <= kOoppsLast) ++miss;

    gs->fromSplash = true;
    // The seed would bring the alert, so its absence is due to fromSplash and not to the draw.
    fakes.random.Seed(hit);
    OpenLobby();
    RunFor(0.5);
    EXPECT_EQ(SpadesAlertUI::Newest(), nullptr);  // the first lobby of a run draws nothing
    EXPECT_FALSE(gs->fromSplash);

    // Seeding again puts the generator back to the same first draw, this time with fromSplash
    // cleared by the lobby before.
    fakes.random.Seed(hit);
    OpenLobby();
    RunFor(0.5);
    SpadesAlertUI* alert = SpadesAlertUI::Newest();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->alertTitle->text, kOoppsTitle);
    EXPECT_EQ(alert->alertMsg->text, kOoppsMessage);

    fakes.random.Seed(miss);
    OpenLobby();
    RunFor(0.5);
    EXPECT_EQ(SpadesAlertUI::Newest(), nullptr);
}

// Points 0 and 3 of the four controls are the ends of the curve, so the path must start and end on
// them; the two between just bend it. The small tolerance allows for float rounding.
TEST_F(LobbyTest, CoinPathsRunFromTheirControlPoints) {
    DashboardUI& lobby = OpenLobby();
    ASSERT_EQ(lobby._bonuspath.size(), size_t(kCurvePoints));
    ASSERT_EQ(lobby._questpath.size(), size_t(kCurvePoints));
    const Vec2 start = lobby._curvebonusRef[0]->WorldPosition();
    const Vec2 end = lobby._curvebonusRef[3]->WorldPosition();
    EXPECT_NEAR(lobby._bonuspath.front().x, start.x, 0.01);
    EXPECT_NEAR(lobby._bonuspath.front().y, start.y, 0.01);
    EXPECT_NEAR(lobby._bonuspath.back().x, end.x, 0.01);
    EXPECT_NEAR(lobby._bonuspath.back().y, end.y, 0.01);
}

}  // namespace
}  // namespace spades::test

namespace spades::test {

// The back key closes what is on top; a level-up the timer bonus causes waits for its
// congratulation popup instead of opening under it.
TEST_F(LobbyTest, BackKeyClosesTheQuestScreen) {
    DashboardUI& lobby = OpenLobby();
    pointer.Tap(*lobby.questBtn);
    ASSERT_NE(QuestPopupUI::Inst, nullptr);
    RunFor(0.7);
    pointer.Back();
    EXPECT_TRUE(RunUntil([] { return QuestPopupUI::Inst == nullptr; }, 2));
}

TEST_F(LobbyTest, ALevelUpWaitsForTheRewardPopup) {
    DashboardUI& lobby = OpenLobby();
    ASSERT_TRUE(RunUntil([&] { return lobby.isOpen(); }, 62));
    // Leaves the level one chip short. The timer bonus of 2000 brings 100 level chips, so
    // collecting it completes the level while its own popup is still due.
    managers->levels.UpdateLevelChips(managers->levels.CurrentLevelData.TargetBet - 1);
    pointer.Tap(*lobby.bonusBtn);  // its level chips complete the level
    // Collects over the whole run whether the two popups were ever up in the same step; a check at
    // the end alone would miss a short overlap.
    bool together = false;
    const auto watchUntil = [&](const std::function<bool()>& done, double seconds) {
        // The condition is evaluated again and again as time runs, which makes it the place to
        // watch for the overlap.
        return RunUntil(
            [&] {
                together = together || (CollectPopup::Inst && LevelUpPopup::Inst);
                return done();
            },
            seconds);
    };
    // The popup exists before its button accepts a press, so the wait is for the button; a tap
    // made too early would be lost.
    ASSERT_TRUE(watchUntil([] { return LevelUpPopup::Inst && LevelUpPopup::Inst->collectButton->interactable; }, 5));
    pointer.Tap(*LevelUpPopup::Inst->collectButton);
    // The level-up comes first here, and the reward popup follows once it has been collected and
    // is gone.
    ASSERT_TRUE(watchUntil([] { return CollectPopup::Inst && !LevelUpPopup::Inst; }, 5));
    EXPECT_FALSE(together);
    RunFor(0.6);
    pointer.Back();  // the reward popup's back is its button
    EXPECT_TRUE(RunUntil([] { return CollectPopup::Inst == nullptr; }, 2));
}

}  // namespace spades::test
