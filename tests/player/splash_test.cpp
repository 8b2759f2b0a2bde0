#include <gtest/gtest.h>

#include "app/engine/Engine.h"
#include "core/Log.h"
#include "player/GS.h"
#include "player/LevelManager.h"
#include "player/PlayerScenes.h"
#include "player/QuestManager.h"
#include "player/SplashUI.h"
#include "support/TestPlatform.h"
#include "ui/Preloader.h"

namespace spades {
namespace {

double Seconds(const Engine& e) { return MicrosToSeconds(e.GameClock().Now()); }

// Steps until the lobby has been asked for; returns the game time of that frame.
double TimeLobbyLoads(Engine& engine) {
    engine.RunUntil(600, [&] { return engine.Scenes().CurrentName() == kDashboardScene; });
    return Seconds(engine);
}

TEST(Splash, LobbyBeginsToLoadBetweenOneAndAHalfAndTwoSeconds) {
    Log::SetQuiet(true);
    double earliest = 10, latest = 0;
    for (uint64_t seed = 1; seed <= 24; ++seed) {
        Engine engine;
        TestPlatform tp(engine, seed);
        GS& gs = LaunchGame(engine, tp);
        EXPECT_EQ(engine.Scenes().CurrentName(), kSplashScene);
        ASSERT_NE(SplashUI::Inst, nullptr);
        ASSERT_NE(SplashUI::Inst->LoginUI, nullptr);
        engine.Step();
        EXPECT_TRUE(gs.started());  // GS's start step runs before the splash's routine

        engine.RunFor(1.1);
        ASSERT_NE(Preloader::Inst, nullptr);
        EXPECT_TRUE(Preloader::Inst->IsOn());  // LoadDashboard covers the wait
        const double t = TimeLobbyLoads(engine);
        earliest = std::min(earliest, t);
        latest = std::max(latest, t);
        EXPECT_GE(t, 1.5) << "seed " << seed;
        EXPECT_LE(t, 2.0 + MicrosToSeconds(kFrameMicros)) << "seed " << seed;
        EXPECT_EQ(SplashUI::Inst, nullptr);   // the splash scene is gone
        ASSERT_NE(Preloader::Inst, nullptr);  // the lobby's own overlay
        EXPECT_FALSE(Preloader::Inst->IsOn());
        EXPECT_EQ(GS::Inst, &gs);  // GS outlives the scene switch
    }
    // The draw spreads over the range rather than sitting at one end.
    EXPECT_LT(earliest, 1.65);
    EXPECT_GT(latest, 1.85);
    Log::SetQuiet(false);
}

// The managers come with GS and start after it, over the level GS has loaded.
TEST(Splash, LaunchStartsTheLevelAndQuestManagersAfterGS) {
    Engine engine;
    TestPlatform tp(engine);
    tp.prefs.SetString("currentLevel", "12");
    tp.prefs.SetString("CurrentLevelChips", "5000");
    tp.prefs.SetInt("isUpdatedLevelLogic", 1);
    {
        GS& gs = LaunchGame(engine, tp);
        ASSERT_NE(LevelManager::Inst, nullptr);
        ASSERT_NE(QuestManager::Inst, nullptr);
        EXPECT_TRUE(LevelManager::Inst->AllLevels.empty());
        engine.Step();
        EXPECT_EQ(gs.currentLevel, 12);
        EXPECT_EQ(LevelManager::Inst->CurrentLevelData.Level, 12);
        EXPECT_EQ(QuestManager::Inst->DailyQuests.size(), 11u);
    }
    engine.Scenes().Shutdown();
    EXPECT_EQ(LevelManager::Inst, nullptr);
    EXPECT_EQ(QuestManager::Inst, nullptr);
}

TEST(Splash, WaitsForTheDailyWheelWhenItIsDue) {
    Engine engine;
    TestPlatform tp(engine);
    GS& gs = LaunchGame(engine, tp);
    bool askedAfterStart = false;
    int shown = 0;
    gs.isDailyWheelDue = [&] {
        askedAfterStart = gs.started();
        return true;
    };
    gs.showDailyWheel = [&] { ++shown; };
    engine.RunFor(0.9);
    EXPECT_EQ(shown, 0);
    engine.RunFor(4);
    EXPECT_TRUE(askedAfterStart);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(engine.Scenes().CurrentName(), kSplashScene);
    EXPECT_EQ(SplashUI::Inst->LoginUI->scale.x, 0);

    // The wheel hands over with its own delay.
    SplashUI::Inst->LoadDashboard(0.7f);
    const double from = Seconds(engine);
    const double t = TimeLobbyLoads(engine);
    EXPECT_NEAR(t - from, 0.7, 0.02);
}

}  // namespace
}  // namespace spades
