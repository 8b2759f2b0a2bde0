// The autopilot through the whole game as built: splash, lobby, table, result, lobby,
// starting each game with the lobby's variant buttons in order.
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "app/engine/Engine.h"
#include "app/platform/DesktopPlatform.h"
#include "autopilot/Autopilot.h"
#include "core/Log.h"
#include "lobby/DashboardUI.h"
#include "lobby/LobbyScene.h"
#include "lobby/TimerController.h"
#include "player/GS.h"
#include "player/LeaderboardManager.h"
#include "player/PlayerScenes.h"
#include "support/TestPlatform.h"
#include "table/screens/PlayScene.h"
#include "ui/PlatformUI.h"

namespace spades::test {
namespace {

TEST(LobbyAutoplay, StartsGamesWithTheVariantButtonsInOrder) {
    Log::SetQuiet(true);
    Engine engine;
    TestPlatform fakes(engine, 7);
    {
        GS& gs = LaunchGame(engine, fakes);
        LaunchLobby(gs);
        RegisterPlayScene(engine, gs);
        std::optional<Autopilot> pilot;
        pilot.emplace(engine, gs, 3, false);
        pilot->SetNextVariant(Varient::Mirror);

        std::vector<Varient> started;
        int lobbies = 0;
        std::string last;
        const Micros end = engine.RealClock().Now() + 4 * 3600 * kMicrosPerSecond;
        while (!pilot->Finished() && engine.RealClock().Now() < end) {
            engine.Step();
            pilot->Frame();
            const std::string& now = engine.Scenes().CurrentName();
            if (now != last) {
                if (now == "Play") started.push_back(gs._tableInfo._varient);
                if (now == "Dashboard") ++lobbies;
                last = now;
            }
        }
        EXPECT_TRUE(pilot->Finished()) << pilot->WhereItStands();
        EXPECT_EQ(pilot->ExitCode(), 0);
        EXPECT_EQ(started, (std::vector<Varient>{Varient::Mirror, Varient::Quick, Varient::Classic}));
        EXPECT_EQ(lobbies, 3);
        EXPECT_EQ(pilot->NextVariant(), Varient::Solo);
        // The timer ran through the tables and its bonus was collected on a return.
        EXPECT_GE(TimerController::Inst->_index, 1);
    }
    engine.Scenes().Shutdown();
    Log::SetQuiet(false);
}

// The store repaired at start (with rows: the sign-in question was answered before) shows its
// dialog over the lobby; the autopilot answers it as a person would and plays on instead of
// waiting for ever.
TEST(LobbyAutoplay, AnswersTheRepairedStoreDialog) {
    Log::SetQuiet(true);
    Engine engine;
    TestPlatform fakes(engine, 7);
    fakes.prefs.SetInt(PrefKey::kPlayGames, 0);
    {
        GS& gs = LaunchGame(engine, fakes);
        bool answered = false;
        fakes.dialog->ShowInfo(DesktopPlatform::kRepairedTitle, "The saved game was damaged.", "OK",
                               [&] { answered = true; });
        LaunchLobby(gs);
        RegisterPlayScene(engine, gs);
        Autopilot pilot(engine, gs, 1, false);
        const Micros end = engine.RealClock().Now() + 3600 * kMicrosPerSecond;
        while (!pilot.Finished() && engine.RealClock().Now() < end) {
            engine.Step();
            pilot.Frame();
        }
        EXPECT_TRUE(answered);
        EXPECT_TRUE(fakes.dialog->Open().empty());
        EXPECT_TRUE(pilot.Finished()) << pilot.WhereItStands();
        EXPECT_EQ(pilot.ExitCode(), 0);
    }
    engine.Scenes().Shutdown();
    Log::SetQuiet(false);
}

}  // namespace
}  // namespace spades::test
