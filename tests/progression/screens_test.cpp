// The level-up and quest screens on a manual clock, driven by scripted pointer events.
#include <gtest/gtest.h>

#include "app/engine/Engine.h"
#include "app/engine/PointerScript.h"
#include "app/platform/Media.h"
#include "app/platform/PrefsStore.h"
#include "core/Helpers.h"
#include "core/Log.h"
#include "core/Records.h"
#include "player/GS.h"
#include "player/LevelManager.h"
#include "player/LevelQuestHost.h"
#include "player/LevelUpPopup.h"
#include "player/QuestManager.h"
#include "player/QuestPopupUI.h"
#include "support/Fakes.h"
#include "support/TestPlatform.h"

namespace spades {
namespace {

// Runs the real managers, wallet and screens on one engine whose clock moves when a test steps it.
// Everything is wired through the host that Progression() returns, so a test observes results in
// the GS fields, in `sounds` and in `lobbyRefreshes`.
class Screens : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetQuiet(true);
        store.SetInt("questUpdate", 1);
        quests.Start();
        levels.Start();
        user.chip = 1000;
        gs.wallet.ConnectLevels(&levels);
        // Starts from an empty host, so a callback this fixture does not set, such as
        // showQuestBonus, is unset unless the test sets it.
        Progression() = LevelQuestHost{};
        Progression().wallet = &gs.wallet;
        Progression().playSfx = [this](int clip) { sounds.push_back(clip); };
        Progression().refreshLobbyUser = [this] { ++lobbyRefreshes; };
        ConnectLevelsAndQuests(levels, quests, engine.PersistentLayer());
    }
    void TearDown() override {
        // The host outlives the fixture, while its wallet pointer and lambdas refer to members of
        // this object; clearing it keeps a later test from calling into a destroyed fixture.
        Progression() = LevelQuestHost{};
        Log::SetQuiet(false);
    }

    // A null node counts as not shown, so EXPECT_TRUE(On(...)) checks both that the node exists
    // and that it is visible.
    bool On(const Node* n) const { return n && n->IsShown(); }
    void Seconds(double s) { engine.RunFor(s); }

    Engine engine;
    PointerScript pointer{engine};
    TestPlatform fakes{engine};
    // Declaration order matters from here on: `level`, `levelChips` and `user` bind to fields
    // inside gs, `quests` takes `store`, and `levels` takes the two references, so each must
    // follow what it uses.
    GS gs{engine, fakes};
    MemoryPrefsStore store;
    QuestManager quests{store, "1.0"};
    // An alias, not a copy: a test that sets levelChips changes the same field `levels` counts in,
    // and a level-up shows here at once.
    int32_t& level = gs.currentLevel;
    int64_t& levelChips = gs.CurrentLevelChips;
    LevelManager levels{level, levelChips};
    PlayerInfo& user = gs.myProfile.myInfo;
    std::vector<int> sounds;
    int lobbyRefreshes = 0;
};

TEST_F(Screens, QuestClaimPaysAndTheScreenStaysForTheNext) {
    quests.DailyQuests[10].AchievedValue = 5;  // "Share game with your 5 friends & get coins"
    // The target is 20, so this starts 5 past it; the row must read "20 / 20" and the stored value
    // itself must come down to 20.
    quests.DailyQuests[1].AchievedValue = 25;  // over-counted
    QuestPopupUI& screen = QuestPopupUI::Open(&quests, engine.Root());
    ASSERT_EQ(QuestPopupUI::Inst, &screen);
    engine.Step();
    // One step is too short for the backdrop's fade; after the further 0.7 s it must be fully
    // opaque.
    EXPECT_LT(screen._blurBG->opacity, 1.0f);
    Seconds(0.7);
    EXPECT_FLOAT_EQ(screen._blurBG->opacity, 1.0f);

    ASSERT_EQ(screen.rows().size(), 11u);
    EXPECT_TRUE(screen.dailySelected());
    EXPECT_FALSE(screen.btnDaily->interactable);
    EXPECT_TRUE(screen.btnMileStone->interactable);
    // Eleven rows of 78 units make 858, which is more than the list shows and is why the last row
    // needs scrolling.
    EXPECT_EQ(screen.rendContainer->Content().LayoutSize().y, 11 * 78.0f);
    QuestRender& over = *screen.rows()[1];
    EXPECT_EQ(over.ProgressText->text, "20 / 20");
    EXPECT_EQ(quests.DailyQuests[1].AchievedValue, 20);
    EXPECT_TRUE(On(over.claimButton));
    EXPECT_FALSE(On(over.bonusObj));
    QuestRender& share = *screen.rows()[10];
    EXPECT_EQ(share.NameText->text, "Share game with your 5 friends & get coins");
    EXPECT_FLOAT_EQ(share.progressBar->fillAmount, 1.0f);
    // Counts quests that are complete but unclaimed, here rows 1 and 10; each claim below takes
    // one off.
    EXPECT_EQ(quests.pendingQuestCount(), 2);

    // The last row is below the list's edge: a tap there reaches nothing until it is scrolled up.
    const Vec2 claimAt = share.claimButton->WorldCentre();
    EXPECT_FALSE(screen.rendContainer->ContainsWorldPoint(claimAt));
    // World y points up, so the positive 420 pulls the rows upward and brings the last one into
    // view.
    pointer.Drag(screen.rendContainer->WorldCentre(), screen.rendContainer->WorldCentre() + Vec2{0, 420}, 8);
    Seconds(1.0);  // let the glide settle
    EXPECT_FLOAT_EQ(screen.rendContainer->Offset(), screen.rendContainer->ScrollRange());
    // Fatal on purpose: if the button were still clipped, the tap below would miss and each later
    // check would fail for the wrong reason.
    ASSERT_TRUE(screen.rendContainer->ContainsWorldPoint(share.claimButton->WorldCentre()));

    sounds.clear();
    const int refreshesBefore = lobbyRefreshes;
    pointer.Tap(*share.claimButton);
    EXPECT_EQ(sounds, std::vector<int>{SoundClip::kClick});
    EXPECT_TRUE(quests.DailyQuests[10].isCompleted);
    EXPECT_NE(store.GetString("Quest").find(R"("isCompleted":true)"), std::string::npos);
    EXPECT_EQ(quests.pendingQuestCount(), 1);
    EXPECT_FALSE(screen.closing());  // open for the next claim, the row updated
    EXPECT_TRUE(On(share.claimedMark));
    EXPECT_FALSE(On(share.claimButton));
    // 1,000 to start plus the quest's 5,000. The level chips on the next line are 5% of the bonus:
    // 250 of 5,000, as 75 goes with 1,500 and 45 with 900 in other tests.
    EXPECT_EQ(user.chip, 6000);
    EXPECT_EQ(levelChips, 250);
    EXPECT_GT(lobbyRefreshes, refreshesBefore);

    screen.SelectButtons(1);  // the list from its top again
    Seconds(0.3);
    pointer.Tap(*screen.rows()[1]->claimButton);
    EXPECT_TRUE(quests.DailyQuests[1].isCompleted);
    EXPECT_GT(user.chip, 6000);
    EXPECT_EQ(quests.pendingQuestCount(), 0);
    EXPECT_EQ(QuestPopupUI::Inst, &screen);
}

// A kill at any moment must find a claimed quest paid: the claim, its chips and its level
// chips are all in memory before the one flush that stores them; so is a level-up bonus.
TEST_F(Screens, ClaimsAndBonusesAreCreditedBeforeTheirFlush) {
    struct Flushed {
        int64_t chip;
        int64_t levelChips;
        bool claimed;
    };
    std::vector<Flushed> flushes;
    // Replaces the manager's flush with a recorder that copies the wallet and the claim flag at
    // the moment of the call. Anything credited after the flush would be absent from the entry, so
    // the entry proves the order and not just the final totals.
    quests.flush = [&] { flushes.push_back({user.chip, levelChips, quests.DailyQuests[0].isCompleted}); };
    quests.DailyQuests[0].AchievedValue = 20;
    QuestPopupUI& screen = QuestPopupUI::Open(&quests, engine.Root());
    Seconds(0.7);
    pointer.Tap(*screen.rows()[0]->claimButton);
    // Exactly one flush per claim; fatal because flushes[0] is read next.
    ASSERT_EQ(flushes.size(), 1u);
    EXPECT_EQ(flushes[0].chip, 1000 + 1500);
    EXPECT_EQ(flushes[0].levelChips, 75);
    EXPECT_TRUE(flushes[0].claimed);
    screen.onBtnClick("close");
    ASSERT_TRUE(engine.RunUntil(120, [] { return QuestPopupUI::Inst == nullptr; }));
    EXPECT_EQ(flushes.size(), 1u);  // closing only shows it
    EXPECT_EQ(user.chip, 2500);

    // Just short of level 1's target, so the 200 that follows completes the level whatever the
    // claim above had added.
    levelChips = 99900;
    levels.UpdateLevelChips(200);
    ASSERT_TRUE(
        engine.RunUntil(400, [] { return LevelUpPopup::Inst && LevelUpPopup::Inst->collectButton->interactable; }));
    // Taken right before the tap, so the difference of one belongs to the collect alone. These are
    // GS's saves in the platform's prefs; the quests write to the separate `store`.
    const int savesBefore = fakes.prefs.saveCount();
    pointer.Tap(*LevelUpPopup::Inst->collectButton);
    EXPECT_EQ(fakes.prefs.saveCount(), savesBefore + 1);
    EXPECT_EQ(fakes.prefs.GetString("chip"), std::to_string(2500 + 1000));
}

TEST_F(Screens, QuestBonusGoesThroughTheLobbyWhenItIsThere) {
    std::vector<int64_t> flights;
    // Stands in for a lobby that is present. It records the amount and adds nothing, so the 900 in
    // user.chip must come from the claim itself and must not be paid twice.
    Progression().showQuestBonus = [&](int64_t chips) { flights.push_back(chips); };
    quests.DailyQuests[3].AchievedValue = 20;  // "Play Mirror mode 20 times"
    QuestPopupUI& screen = QuestPopupUI::Open(&quests, engine.Root());
    Seconds(0.7);
    pointer.Tap(*screen.rows()[3]->claimButton);
    EXPECT_EQ(flights, std::vector<int64_t>{900});
    EXPECT_EQ(user.chip, 1900);  // credited with the claim; the lobby only flies the coins
    EXPECT_EQ(levelChips, 45);
}

TEST_F(Screens, MilestoneTabShowsRenewedQuestsAndCloseWithoutClaim) {
    quests.mileStoneQuests[0].AchievedValue = 50;
    // Seeded as already claimed at 50. The tab must show it started over as "0 / 62", with its
    // bonus on display and neither a claimed mark nor a claim button.
    quests.mileStoneQuests[0].isCompleted = true;
    quests.mileStoneQuests[6].AchievedValue = 3;
    QuestPopupUI& screen = QuestPopupUI::Open(&quests, engine.Root());
    Seconds(0.7);
    sounds.clear();
    pointer.Tap(*screen.btnMileStone);
    EXPECT_EQ(sounds, std::vector<int>{SoundClip::kClick});
    EXPECT_FALSE(screen.dailySelected());
    EXPECT_FALSE(screen.btnMileStone->interactable);
    EXPECT_TRUE(screen.btnDaily->interactable);
    ASSERT_EQ(screen.rows().size(), 10u);
    QuestRender& quick = *screen.rows()[0];
    EXPECT_EQ(quick.ProgressText->text, "0 / 62");
    EXPECT_EQ(quick.BonusText->text, "6,250");
    EXPECT_TRUE(On(quick.bonusObj));
    EXPECT_FALSE(On(quick.claimedMark));
    EXPECT_FALSE(On(quick.claimButton));
    // 3 of 20 is 0.15, so an unclaimed milestone keeps its progress while the claimed one
    // restarts.
    EXPECT_FLOAT_EQ(screen.rows()[6]->progressBar->fillAmount, 0.15f);

    // Pressing the selected tab again does nothing: it is not clickable.
    pointer.Tap(*screen.btnMileStone);
    EXPECT_FALSE(screen.dailySelected());

    pointer.Tap(*screen.closeButton);
    ASSERT_TRUE(engine.RunUntil(120, [] { return QuestPopupUI::Inst == nullptr; }));
    EXPECT_EQ(user.chip, 1000);
}

TEST_F(Screens, ClaimedQuestShowsItsMark) {
    quests.DailyQuests[2].AchievedValue = 20;
    quests.DailyQuests[2].isCompleted = true;
    QuestPopupUI& screen = QuestPopupUI::Open(&quests, engine.Root());
    Seconds(0.7);
    QuestRender& row = *screen.rows()[2];
    // A row shows one of three things: the bonus while counting, the claim button once complete,
    // the mark once claimed. Row 2 covers the last and row 3 the first.
    EXPECT_TRUE(On(row.claimedMark));
    EXPECT_FALSE(On(row.claimButton));
    EXPECT_FALSE(On(row.bonusObj));
    QuestRender& counting = *screen.rows()[3];
    EXPECT_TRUE(On(counting.bonusObj));
    EXPECT_EQ(counting.BonusText->text, "900");
}

TEST_F(Screens, QuestScreenTornDownMidFadeStillPaysTheClaim) {
    quests.DailyQuests[0].AchievedValue = 20;
    QuestPopupUI& screen = QuestPopupUI::Open(&quests, engine.Root());
    Seconds(0.7);
    pointer.Tap(*screen.rows()[0]->claimButton);
    Seconds(0.2);
    // The claim was credited at the tap, so removing the screen afterwards must lose nothing.
    // Destroy only queues the removal; the step after it clears Inst.
    screen.Destroy();  // the scene goes away under it
    engine.Step();
    EXPECT_EQ(QuestPopupUI::Inst, nullptr);
    EXPECT_EQ(user.chip, 1000 + 1500);
    EXPECT_EQ(levelChips, 75);
}

TEST_F(Screens, LevelUpScreenAfterOneSecondThenCollect) {
    levelChips = 99900;
    levels.UpdateLevelChips(200);  // a won game at boot 2000, r = 10
    EXPECT_EQ(level, 2);
    EXPECT_EQ(levelChips, 0);
    // 0.9 s and then 0.2 s more bracket the one-second delay: no screen just before it, a screen
    // just after.
    Seconds(0.9);
    EXPECT_EQ(LevelUpPopup::Inst, nullptr);
    Seconds(0.2);
    LevelUpPopup* popup = LevelUpPopup::Inst;
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(levels.isLevelUp);
    EXPECT_EQ(popup->msgText->text, "BONUS 1,000 COINS");
    EXPECT_EQ(popup->curentLevelText->text, "2");  // the level reached, as the header shows
    EXPECT_EQ(popup->amount(), 1000);

    // Entrance: badge from 0.4 s, stars from 0.7 / 0.85 / 1.0 s, then the message.
    engine.Step();
    EXPECT_EQ(popup->levelText->scale.x, 0.0f);
    EXPECT_EQ(popup->starObj->scale.x, 0.0f);
    EXPECT_EQ(popup->msgCanvas->opacity, 0.0f);
    // Puts the popup about 0.9 s into its entrance: past the first star's 0.7 s start but short of
    // the last star's 1.0 s, so one has grown and the other is still at zero.
    Seconds(0.8);
    EXPECT_GT(popup->starObj->scale.x, 0.0f);
    EXPECT_EQ(popup->starObj2->scale.x, 0.0f);
    Seconds(1.2);
    EXPECT_FLOAT_EQ(popup->popupBg->opacity, 1.0f);
    EXPECT_FLOAT_EQ(popup->levelText->scale.x, 1.0f);
    EXPECT_FLOAT_EQ(popup->starObj2->scale.x, 1.0f);
    EXPECT_FLOAT_EQ(popup->msgCanvas->opacity, 1.0f);

    sounds.clear();
    pointer.Tap(*popup->collectButton);
    EXPECT_EQ(user.chip, 2000);
    EXPECT_EQ(sounds, (std::vector<int>{SoundClip::kClick, SoundClip::kCoins}));
    EXPECT_TRUE(popup->particleRend->Playing());
    EXPECT_EQ(lobbyRefreshes, 1);
    pointer.Tap(*popup->collectButton);  // pays once
    EXPECT_EQ(user.chip, 2000);
    ASSERT_TRUE(engine.RunUntil(150, [] { return LevelUpPopup::Inst == nullptr; }));
    EXPECT_EQ(user.chip, 2000);
}

// Level-ups that come before a collect (a game's win, then a quest bonus; another while the
// screen is open) each get their own screen, in order, and each collect pays once.
TEST_F(Screens, LevelUpsBeforeACollectShowOneAfterTheOther) {
    levelChips = 99900;
    levels.UpdateLevelChips(200);     // completes level 1: 1,000
    // Level chips restarted at 0 after the first level-up, so this amount has to fill level 2's
    // larger target by itself.
    levels.UpdateLevelChips(120000);  // completes level 2: 1,100
    EXPECT_EQ(level, 3);
    Seconds(1.2);
    LevelUpPopup* first = LevelUpPopup::Inst;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->curentLevelText->text, "2");
    EXPECT_TRUE(levels.isLevelUp);    // the second is still due
    levels.UpdateLevelChips(140000);  // completes level 3 while the first screen is open: 1,200
    EXPECT_EQ(level, 4);
    // Much longer than the one-second delay, so a due screen that ignored the open one would have
    // appeared by now.
    Seconds(2.5);
    EXPECT_EQ(LevelUpPopup::Inst, first);  // no screen over the open one

    int64_t chips = user.chip;
    struct Due {
        const char* level;
        int64_t bonus;
    };
    // The screen names the level reached but pays for the one completed: "2" pays level 1's 1,000,
    // and each further level adds 100.
    for (const Due due : {Due{"2", 1000}, Due{"3", 1100}, Due{"4", 1200}}) {
        SCOPED_TRACE(due.level);
        ASSERT_TRUE(
            engine.RunUntil(400, [] { return LevelUpPopup::Inst && LevelUpPopup::Inst->collectButton->interactable; }));
        LevelUpPopup* popup = LevelUpPopup::Inst;
        EXPECT_EQ(popup->curentLevelText->text, due.level);
        EXPECT_EQ(popup->msgText->text, "BONUS " + FormatNumber(due.bonus) + " COINS");
        pointer.Tap(*popup->collectButton);
        pointer.Tap(*popup->collectButton);
        chips += due.bonus;
        EXPECT_EQ(user.chip, chips);
        // Waits for a different Inst, not for null, because the next due screen may follow. The
        // old pointer is compared, never dereferenced.
        ASSERT_TRUE(engine.RunUntil(150, [popup] { return LevelUpPopup::Inst != popup; }));
    }
    Seconds(3);
    EXPECT_EQ(LevelUpPopup::Inst, nullptr);
    EXPECT_FALSE(levels.isLevelUp);
    EXPECT_TRUE(levels.pendingLevelUps.empty());
    EXPECT_EQ(user.chip, chips);
}

// A screen removed without its collect (its scene closed) comes back before the later ones.
TEST_F(Screens, UncollectedLevelUpKeepsItsPlaceInLine) {
    levelChips = 99900;
    levels.UpdateLevelChips(200);
    levels.UpdateLevelChips(120000);
    Seconds(1.2);
    ASSERT_NE(LevelUpPopup::Inst, nullptr);
    LevelUpPopup::Inst->Destroy();
    std::vector<std::string> shown;
    const int64_t chips = user.chip;
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(engine.RunUntil(400, [&] {
            // A destroyed popup can still be Inst until its removal is carried out, so it is
            // skipped here; otherwise the loop could tap the dying screen.
            return LevelUpPopup::Inst && !LevelUpPopup::Inst->IsDestroyQueued() &&
                   LevelUpPopup::Inst->collectButton->interactable;
        }));
        LevelUpPopup* popup = LevelUpPopup::Inst;
        shown.push_back(popup->curentLevelText->text);
        pointer.Tap(*popup->collectButton);
        ASSERT_TRUE(engine.RunUntil(150, [popup] { return LevelUpPopup::Inst != popup; }));
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"2", "3"}));
    EXPECT_EQ(user.chip, chips + 1000 + 1100);
    Seconds(3);
    EXPECT_EQ(LevelUpPopup::Inst, nullptr);
}

TEST_F(Screens, ManagersReachTheLobbyThroughTheHost) {
    int badges = 0, progress = 0;
    // Set after SetUp connected the managers, so these counts also show that the host's callbacks
    // are looked up when needed, not copied at connection.
    Progression().updateQuestNotification = [&] { ++badges; };
    Progression().updateProgress = [&] { ++progress; };
    quests.UpdateQuest(QuestType::PlayGame, 1, Varient::Solo);
    quests.ResetDailyQuest();
    EXPECT_EQ(badges, 2);
    // Far below the level's target: progress is reported without a level-up.
    levels.UpdateLevelChips(40);
    EXPECT_EQ(progress, 1);
}

TEST_F(Screens, CollectIsNotPressableBeforeTheMessageShows) {
    // Opened directly, without the level manager: level 7 with a bonus of 1,600.
    LevelUpPopup& popup = LevelUpPopup::Open(engine.Root(), LevelData{7, 1600, 220000});
    Seconds(0.5);
    pointer.Tap(*popup.collectButton);
    EXPECT_EQ(user.chip, 1000);
    Seconds(1.5);
    pointer.Tap(*popup.collectButton);
    // 1,000 + 1,600: the early tap neither paid nor used up the single collect.
    EXPECT_EQ(user.chip, 2600);
}

}  // namespace
}  // namespace spades
