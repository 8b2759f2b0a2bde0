// The managers over GS: start order after GS, the stored level, the host pointed at the profile.
#include <gtest/gtest.h>

#include "app/engine/Engine.h"
#include "core/Log.h"
#include "player/GS.h"
#include "player/LevelQuestGS.h"
#include "player/LevelQuestHost.h"
#include "player/LevelUpPopup.h"
#include "support/TestPlatform.h"

namespace spades {
namespace {

TEST(LevelQuestGS, StartsAfterGSOverItsFields) {
    Log::SetQuiet(true);
    Engine engine;
    TestPlatform fakes(engine);
    fakes.prefs.SetString("currentLevel", "150");
    fakes.prefs.SetString("CurrentLevelChips", "1234");
    fakes.prefs.SetInt("isUpdatedLevelLogic", 1);
    fakes.device.version = "2.3";
    {
        Scene& persistent = engine.Scenes().Persistent();
        GS& gs = persistent.Add<GS>(engine, fakes.platform());
        LevelQuestManagers& managers = persistent.Add<LevelQuestManagers>(gs);
        EXPECT_EQ(LevelManager::Inst, &managers.levels);
        EXPECT_EQ(QuestManager::Inst, &managers.quests);
        EXPECT_EQ(Progression().wallet, &gs.wallet);
        engine.Step();  // GS's start step, then the managers'

        EXPECT_EQ(gs.currentLevel, 150);
        EXPECT_EQ(managers.levels.AllLevels.size(), 154u);
        EXPECT_EQ(managers.levels.CurrentLevelData.Level, 150);
        EXPECT_EQ(managers.quests.DailyQuests.size(), 11u);

        // Progress lands in GS's fields; the level-up screen opens 1 s later.
        managers.levels.UpdateLevelChips(managers.levels.CurrentLevelData.TargetBet);
        EXPECT_EQ(gs.currentLevel, 151);
        EXPECT_EQ(gs.CurrentLevelChips, 0);
        engine.RunFor(1.1);
        ASSERT_NE(LevelUpPopup::Inst, nullptr);
        EXPECT_EQ(LevelUpPopup::Inst->curentLevelText->text, "151");  // the level reached

        managers.quests.UpdateQuest(QuestType::ShareGame, 1, Varient::Classic);
        EXPECT_EQ(fakes.prefs.GetString("version"), "2.3");
        EXPECT_TRUE(fakes.prefs.HasKey("Quest"));
    }
    engine.Scenes().Shutdown();
    EXPECT_EQ(Progression().wallet, nullptr);
    EXPECT_EQ(LevelManager::Inst, nullptr);
    Log::SetQuiet(false);
}

}  // namespace
}  // namespace spades
