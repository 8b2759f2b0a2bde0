#pragma once
// The lobby over fakes: GS, the level and quest managers and the timer in the persistent
// scene, the lobby scene loaded, manual clocks, a stand-in "Play" scene that records
// the table it was opened for.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "app/engine/Engine.h"
#include "app/engine/PointerScript.h"
#include "autopilot/Autopilot.h"
#include "core/Log.h"
#include "lobby/DashboardUI.h"
#include "lobby/LobbyScene.h"
#include "lobby/TimerController.h"
#include "player/GS.h"
#include "player/LevelQuestGS.h"
#include "support/RunFrames.h"
#include "support/TestPlatform.h"

namespace spades::test {

class LobbyTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetQuiet(true);
        Scene& persistent = engine.Scenes().Persistent();
        gs = &persistent.Add<GS>(engine, fakes.platform());
        managers = &persistent.Add<LevelQuestManagers>(*gs);
        timer = &persistent.Add<TimerController>(*gs, [this] { return today; });
        engine.Scenes().Register("Play", [this](Scene&) { ++tablesOpened; });
        engine.Scenes().Register("Empty", [](Scene&) {});
        RegisterDashboardScene(engine.Scenes(), *gs);
        engine.Scenes().LoadImmediately("Empty");
        engine.Step();  // the start steps: GS, the managers, the timer
    }
    void TearDown() override {
        engine.Scenes().Shutdown();
        Log::SetQuiet(false);
    }

    // Loads the lobby and runs its first frame.
    DashboardUI& OpenLobby() {
        engine.Scenes().LoadImmediately("Dashboard");
        // The play row settles on the frame after the scene's first: taps go where a
        // person would see the buttons.
        engine.Step();
        engine.Step();
        return *DashboardUI::Inst;
    }

    double Now() const { return RealSeconds(engine); }
    void Step() {
        engine.Step();
        if (pilot) pilot->Frame();
    }
    void RunFor(double seconds) {
        RunFramesFor(
            engine, [this] { Step(); }, seconds);
    }
    bool RunUntil(const std::function<bool()>& done, double maxSeconds) {
        return RunFramesUntil(
            engine, [this] { Step(); }, done, maxSeconds);
    }
    int64_t& Chips() { return gs->myProfile.myInfo.chip; }

    LocalDateTime today{2024, 3, 10, 12, 0, 0};
    Engine engine;
    TestPlatform fakes{engine};
    GS* gs = nullptr;
    LevelQuestManagers* managers = nullptr;
    TimerController* timer = nullptr;
    PointerScript pointer{engine};
    int tablesOpened = 0;
    std::optional<Autopilot> pilot;  // off unless a test starts it
};

}  // namespace spades::test
