#include <string>

#include "ResultFixture.h"
#include "core/Config.h"
#include "player/LevelQuestGS.h"
#include "player/LevelUpPopup.h"

namespace spades::test {
namespace {

// Plays whole games with the autopilot: the last scorecard's continue opens the result,
// and the chips every seat ends with are its payout less its boot.
class GameFlowTest : public ResultTest, public ::testing::WithParamInterface<Varient> {};

TEST_P(GameFlowTest, GameEndPaysOutOnTheResultAndChipsAreConserved) {
    const std::array<int64_t, 4> before = {200000, 10000000, 10000000, 10000000};
    ASSERT_EQ(Chips(), before);
    pilot.emplace(engine, gs, 2, false);
    Open(GetParam());
    // The limit is in seconds of game time; on failure the pilot reports where the game got stuck.
    ASSERT_TRUE(RunUntil([&] { return win->IsOpen(); }, 3600)) << pilot->WhereItStands();
    const GamePayout* payout = win->LastPayout();
    ASSERT_NE(payout, nullptr);
    EXPECT_EQ(score->HandCount(), 0);  // the result removes the pages
    const std::array<int64_t, 4> after = Chips();
    int64_t pot = 0;
    for (size_t s = 0; s < 4; ++s) {
        // Holds for winners and losers alike: with a boot of 5,000, a payout of 10,000 is a change
        // of +5,000, and a payout of 0 is -5,000.
        EXPECT_EQ(after[s] - before[s], payout->paid[s] - kBoot) << "seat " << s;
        pot += payout->paid[s];
    }
    // Nothing is created or lost: the payouts add up to the four boots, 4 * 5,000 = 20,000.
    EXPECT_EQ(pot, 4 * kBoot);
    // The result is stored at once, with the game it counts.
    EXPECT_EQ(fakes.prefs.GetString("chip"), std::to_string(after[0]));
    EXPECT_EQ(fakes.prefs.GetInt(GetParam() == Varient::Solo ? "soloGamePlay" : "partnerGamePlay"), 1);
    for (size_t s = 0; s < 4; ++s) EXPECT_EQ(payout->totalPoints[s], play->PlayersData[s].handDetail.TotalPoints);
    // Quick is left out because its game need not end at a points limit.
    if (GetParam() != Varient::Quick) {
        const auto& hand = play->PlayersData[0].handDetail;
        const auto& other = play->PlayersData[1].handDetail;
        // A limit counts as reached when it is met exactly, at the top or at the bottom. Partners
        // share a total, so seats 0 and 1 cover both sides; only Solo needs seats 2 and 3 as well.
        const auto over = [&](int32_t t) { return t >= gs._tableInfo.max_trick || t <= gs._tableInfo.min_trick; };
        EXPECT_TRUE(over(hand.TotalPoints) || over(other.TotalPoints) ||
                    (GetParam() == Varient::Solo && (over(play->PlayersData[2].handDetail.TotalPoints) ||
                                                     over(play->PlayersData[3].handDetail.TotalPoints))));
    }
    // The autopilot then leaves for the lobby.
    ASSERT_TRUE(RunUntil([&] { return InLobby(); }, 10));
}

INSTANTIATE_TEST_SUITE_P(Result, GameFlowTest, ::testing::Values(Varient::Quick, Varient::Classic, Varient::Solo),
                         [](const auto& info) { return std::string(VariantName(info.param)); });

// Every seat shows its net change the same way; what was paid out is labelled beside it.
TEST_F(ResultTest, ResultPanelsShowTheNetChangeOfEverySeat) {
    // The cells need only a parent node, so no table is opened for this test.
    Node& parent = engine.SceneLayer().Add<Node>("panels");
    SpadesSoloWinCell solo(parent);
    // The pot is 4 * 8,000 = 32,000, of which 150 points earn 24,000 and 90 points 8,000. Less the
    // boot that is +16,000 and 0, so the second place shows "0" without a sign while its payout is
    // still labelled.
    solo.AddSoloWinCell(ComputePayout(Varient::Solo, 8000, {90, 150, 60, -10}));  // the user second
    const char* soloNet[] = {"0", "+16,000", "-8,000", "-8,000"};
    const char* soloGross[] = {"payout 8,000", "payout 24,000", "", ""};
    for (size_t s = 0; s < 4; ++s) {
        EXPECT_EQ(solo.chips[s]->text, soloNet[s]) << s;
        EXPECT_EQ(solo.gross[s]->text, soloGross[s]) << s;
    }
    SpadesNormalWinCell pairs(parent);
    // The winning side shares the 32,000, which makes 16,000 for each partner and +8,000 net. The
    // losing side shows its -8,000 and no payout label.
    pairs.AddNormalWinCell(ComputePayout(Varient::Classic, 8000, {130, 80, 130, 80}));
    EXPECT_EQ(pairs.chips[0]->text, "+8,000");
    EXPECT_EQ(pairs.gross[0]->text, "payout 16,000");
    EXPECT_EQ(pairs.chips[1]->text, "-8,000");
    EXPECT_EQ(pairs.gross[1]->text, "");
}

TEST_F(ResultTest, AutopilotPlaysAgainAtTheSameTableWhenAsked) {
    pilot.emplace(engine, gs, 3, true);
    Open(Varient::Quick);
    ASSERT_TRUE(RunUntil([&] { return win->IsOpen(); }, 600)) << pilot->WhereItStands();
    // The second build of the play scene is the sign of a new game; the scene's name would not
    // change.
    ASSERT_TRUE(RunUntil([&] { return scenesBuilt == 2; }, 10));
    EXPECT_EQ(gs._playersUIInfo[1].detail, robots[0]);  // the same robots
    EXPECT_EQ(gs._tableInfo.boot_amount, kBoot);
    // Reads the new scene's scorecard, as the builder has set the pointer again, so the count
    // starts over at one hand.
    ASSERT_TRUE(RunUntil([&] { return score->HandCount() == 1; }, 5));
}

TEST_F(ResultTest, LeavingMidwayPaysNothingBack) {
    Open(Varient::Classic);
    // Waits until the boot has been taken; leaving earlier would not show whether it is kept.
    ASSERT_TRUE(RunUntil([&] { return gs.myProfile.myInfo.chip == 200000 - kBoot; }, 10));
    RunFor(1.5);
    play->onPlayingScreenButtonclick("back");
    RunFor(0.8);
    SpadesAlertUI* alert = SpadesAlertUI::Newest();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->alertTitle->text, "Alert");
    EXPECT_EQ(alert->alertMsg->text, kTableLeaveMessage);
    ASSERT_TRUE(alert->ButtonObjs[kAlertSlotLeave]->IsShown());
    ASSERT_TRUE(alert->ButtonObjs[kAlertSlotStay]->IsShown());
    EXPECT_FALSE(alert->ButtonObjs[kAlertSlotOk]->IsShown());
    pointer.Tap(*alert->ButtonObjs[kAlertSlotLeave]);
    ASSERT_TRUE(RunUntil([&] { return InLobby(); }, 2));
    // Every seat is still down by its boot, the robots included: 195,000 for the user and
    // 9,995,000 for each robot.
    EXPECT_EQ(Chips(), (std::array<int64_t, 4>{200000 - kBoot, 10000000 - kBoot, 10000000 - kBoot, 10000000 - kBoot}));
    EXPECT_EQ(gs.myProfile.statistics.partnerGameWon, 0);
}

TEST_F(ResultTest, StayClosesTheAlertAndTheGameGoesOn) {
    Open(Varient::Classic);
    RunFor(0.5);
    play->onPlayingScreenButtonclick("back");
    RunFor(0.8);
    SpadesAlertUI* alert = SpadesAlertUI::Newest();
    ASSERT_NE(alert, nullptr);
    pointer.Tap(*alert->ButtonObjs[kAlertSlotStay]);
    RunFor(0.5);
    EXPECT_EQ(SpadesAlertUI::Newest(), nullptr);
    EXPECT_FALSE(InLobby());
    // Not being in the lobby yet is not enough; no scene change may be waiting either.
    EXPECT_EQ(engine.Scenes().PendingName(), "");
}

TEST_F(ResultTest, TableMenuChangesTheClothAndAsksBeforeLeaving) {
    // Starts at the last cloth, so one press has to wrap round to 0.
    gs.TableIndex = 3;
    Open(Varient::Classic);
    RunFor(0.2);
    menu->Show(true);
    RunFor(0.6);
    ASSERT_TRUE(menu->root->ActiveInHierarchy());
    pointer.Tap(*menu->popup->FindChild("changeTable"));
    EXPECT_EQ(gs.TableIndex, 0);
    EXPECT_EQ(play->TableImage->sprite, "felt/0");
    pointer.Tap(*menu->popup->FindChild("back"));
    RunFor(0.8);
    SpadesAlertUI* alert = SpadesAlertUI::Newest();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->alertMsg->text, kMenuLeaveMessage);
    pointer.Tap(*alert->ButtonObjs[kAlertSlotStay]);
    RunFor(0.6);
    // "Stay" goes back to the table, not to the menu.
    EXPECT_EQ(SpadesAlertUI::Newest(), nullptr);
    EXPECT_FALSE(menu->root->ActiveInHierarchy());

    // Opened a second time to check its own close button, which leads back to the table without an
    // alert.
    menu->Show(true);
    RunFor(0.6);
    pointer.Tap(*menu->popup->FindChild("close"));
    RunFor(0.6);
    EXPECT_FALSE(menu->root->ActiveInHierarchy());
}

// Climbs from the node through its parents until it meets the current scene's root. A null node or
// no current scene gives false.
bool UnderCurrentScene(Engine& engine, const Node* node) {
    const Scene* scene = engine.Scenes().Current();
    for (; node && scene; node = node->Parent())
        if (node == &scene->Root()) return true;
    return false;
}

// The result levels the user up; exit is pressed just before the level-up screen comes,
// so the table closes under it uncollected. The screen comes again in the lobby and its
// collect pays the bonus once.
TEST_F(ResultTest, LevelUpLeftUncollectedAtTheTableComesBackInTheLobby) {
    // Lives under the persistent root, so the pending level-up survives the change from table to
    // lobby.
    LevelQuestManagers& managers = engine.Scenes().Persistent().Add<LevelQuestManagers>(gs);
    gs.currentLevel = 1;
    gs.CurrentLevelChips = 99999;  // any result completes level 1
    pilot.emplace(engine, gs, 5, false);
    Open(Varient::Quick);
    ASSERT_TRUE(RunUntil([&] { return win->IsOpen(); }, 600)) << pilot->WhereItStands();
    // From here the test presses the buttons, and the pilot must not continue or leave on its own.
    pilot.reset();
    ASSERT_TRUE(managers.levels.isLevelUp);
    EXPECT_EQ(gs.currentLevel, 2);
    RunFor(0.6);
    // The screen must not be up yet, or it would cover the exit button.
    ASSERT_EQ(LevelUpPopup::Inst, nullptr);
    pointer.Tap(*win->exitBtn);
    ASSERT_TRUE(RunUntil([&] { return LevelUpPopup::Inst != nullptr; }, 1));
    // The popup has come while the table is still closing, which is the case this test is about.
    ASSERT_FALSE(InLobby());
    ASSERT_TRUE(RunUntil([&] { return InLobby(); }, 1));
    // Taken after the game has been paid out, so that only the bonus can change it from here on.
    const int64_t chips = gs.myProfile.myInfo.chip;

    ASSERT_TRUE(RunUntil([&] { return LevelUpPopup::Inst != nullptr; }, 0.1));
    LevelUpPopup& popup = *LevelUpPopup::Inst;
    // Inst alone could still be the table's popup; its parents show that it belongs to the lobby.
    EXPECT_TRUE(UnderCurrentScene(engine, &popup));
    EXPECT_EQ(popup.curentLevelText->text, "2");
    EXPECT_EQ(popup.amount(), 1000);
    EXPECT_FALSE(managers.levels.isLevelUp);
    ASSERT_TRUE(RunUntil([&] { return popup.collectButton->interactable; }, 2));
    pointer.Tap(*popup.collectButton);
    // A second tap on purpose: the bonus must still be paid once, chips + 1000 and not chips +
    // 2000.
    pointer.Tap(*popup.collectButton);
    EXPECT_EQ(gs.myProfile.myInfo.chip, chips + 1000);
    ASSERT_TRUE(RunUntil([&] { return LevelUpPopup::Inst == nullptr; }, 3));
    // Leaves time for another popup to come, which would mean the level-up was still pending.
    RunFor(1.5);
    EXPECT_EQ(LevelUpPopup::Inst, nullptr);
    EXPECT_FALSE(managers.levels.isLevelUp);
    EXPECT_EQ(gs.myProfile.myInfo.chip, chips + 1000);
    EXPECT_EQ(gs.currentLevel, 2);
}

// The game is over at the result: the back key takes the user to the lobby, as LOBBY does,
// with no leave alert; a second press while leaving changes nothing.
TEST_F(ResultTest, BackKeyAtTheResultGoesToTheLobbyWithoutTheLeaveAlert) {
    pilot.emplace(engine, gs, 5, false);
    Open(Varient::Quick);
    ASSERT_TRUE(RunUntil([&] { return win->IsOpen(); }, 600)) << pilot->WhereItStands();
    pilot.reset();
    RunFor(1.0);
    const int64_t chips = gs.myProfile.myInfo.chip;
    EXPECT_TRUE(engine.Modals().Back());
    EXPECT_TRUE(engine.Modals().Back());
    RunFor(0.3);
    EXPECT_EQ(SpadesAlertUI::Newest(), nullptr);
    ASSERT_TRUE(RunUntil([&] { return InLobby(); }, 2));
    EXPECT_EQ(gs.myProfile.myInfo.chip, chips);
}

TEST_F(ResultTest, PlayAgainWithoutTheBootOnlyWarns) {
    pilot.emplace(engine, gs, 5, false);
    Open(Varient::Quick);
    ASSERT_TRUE(RunUntil([&] { return win->IsOpen(); }, 600)) << pilot->WhereItStands();
    pilot.reset();
    RunFor(1.0);
    // One chip short, 4,999 against 5,000, so the check is tested right at its edge.
    gs.myProfile.myInfo.chip = kBoot - 1;
    pointer.Tap(*win->continueBtn);
    EXPECT_TRUE(fakes.toast->IsShowing());
    RunFor(3.0);  // the toast sits over the buttons while it shows
    EXPECT_EQ(engine.Scenes().CurrentName(), "Play");
    EXPECT_TRUE(win->IsOpen());
    EXPECT_EQ(gs._tableInfo.min_trick, -150);
    gs._tableInfo.min_trick = -999;  // the limits come back from the table's index
    // Exactly the boot is enough to play again.
    gs.myProfile.myInfo.chip = kBoot;
    pointer.Tap(*win->continueBtn);
    RunFor(1.0);
    EXPECT_EQ(engine.Scenes().CurrentName(), "Play");
    EXPECT_FALSE(win->IsOpen());  // a new table scene
    EXPECT_EQ(gs._tableInfo.boot_amount, Config::_BetValues[1]);
    // The -999 written above must be gone, replaced by the value that belongs to the same index as
    // the bet.
    EXPECT_EQ(gs._tableInfo.min_trick, Config::_MinValues[1]);
}

}  // namespace
}  // namespace spades::test
