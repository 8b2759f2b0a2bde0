/*
 * Seats a user and three robots with known chips, then lets a test open the table and drive it
 * frame by frame until a condition holds. SetUp prepares the game state and the lobby, and Open
 * builds the table scene and fills the screen pointers, which are null until then. The screens,
 * the autopilot and the tests all work on the same GS, so chips can be read there directly.
 */
#pragma once
// The whole table scene over fakes (manual clocks, no window), with the scorecard, the
// result, the table menu and the alert; a stand-in lobby scene so leaving can land.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "app/engine/Engine.h"
#include "app/engine/PointerScript.h"
#include "autopilot/Autopilot.h"
#include "player/GS.h"
#include "support/RunFrames.h"
#include "support/SeatedTable.h"
#include "support/TestPlatform.h"
#include "table/screens/SpadesAlertUI.h"
#include "table/screens/SpadesBackToLobby.h"
#include "table/screens/SpadesBidSelectUI.h"
#include "table/screens/SpadesDistributUI.h"
#include "table/screens/SpadesInfoPopup.h"
#include "table/screens/SpadesPlayUI.h"
#include "table/screens/SpadesScoreUI.h"
#include "table/screens/SpadesWinUI.h"
#include "table/screens/TableScene.h"

namespace spades::test {

class ResultTest : public ::testing::Test {
protected:
    // The scenes go while the GS their screens hold is still there.
    void TearDown() override { engine.Scenes().Shutdown(); }
    static constexpr int32_t kBoot = 5000;

    void SetUp() override {
        InitCards(gs.OriginalCard);
        gs._tableInfo = TableInfo{Varient::Classic, -150, 100, kBoot};
        gs.myProfile.myInfo.chip = 200000;
        gs.myProfile.myInfo.highestChip = 200000;
        robots = SeatUserAndRobots(gs, 300, 10000000, "Robot Number");
        engine.Scenes().Register("Dashboard", [](Scene&) {});
    }

    void Open(Varient variant = Varient::Classic) {
        // Set before the load, so the screens are built with the chosen variant already in place.
        gs._tableInfo._varient = variant;
        // Runs again whenever "Play" is loaded, as when the user plays again, so the pointers move
        // to the new screens and the count goes up.
        engine.Scenes().Register("Play", [this](Scene& scene) {
            ++scenesBuilt;
            // Comes first because the other screens are constructed from it.
            table = &scene.Add<TableScene>(gs, engine, scene.Root(), rng);
            play = &scene.Add<SpadesPlayUI>(*table);
            dist = &scene.Add<SpadesDistributUI>(*table);
            scene.Add<SpadesBidSelectUI>(*table);
            score = &scene.Add<SpadesScoreUI>(*table);
            win = &scene.Add<SpadesWinUI>(*table);
            menu = &scene.Add<SpadesBackToLobby>(*table);
            scene.Add<SpadesInfoPopup>(*table);
        });
        engine.Scenes().LoadImmediately("Play");
    }

    double Now() const { return RealSeconds(engine); }
    void Step() {
        engine.Step();
        // The autopilot acts after the engine's step, so it sees the frame just finished.
        if (pilot) pilot->Frame();
    }
    bool RunUntil(const std::function<bool()>& done, double maxSeconds = 120) {
        return RunFramesUntil(
            engine, [this] { Step(); }, done, maxSeconds);
    }
    void RunFor(double seconds) {
        RunFramesFor(
            engine, [this] { Step(); }, seconds);
    }
    std::array<int64_t, 4> Chips() const {
        std::array<int64_t, 4> c{};
        // Seat 0 is the user and seats 1 to 3 are the robots.
        for (size_t s = 0; s < 4; ++s) c[s] = gs._playersUIInfo[s].detail->chip;
        return c;
    }
    bool InLobby() { return engine.Scenes().CurrentName() == "Dashboard"; }

    // Declared before the members built from it, since members are constructed in this order and
    // destroyed in reverse.
    Engine engine;
    TestPlatform fakes{engine};
    GS gs{engine, fakes};
    Random rng{11};
    std::array<PlayerInfo*, 3> robots{};
    // The scene owns these screens. The pointers aren't cleared when it goes, so don't use them
    // once the lobby has loaded.
    TableScene* table = nullptr;
    SpadesPlayUI* play = nullptr;
    SpadesDistributUI* dist = nullptr;
    SpadesScoreUI* score = nullptr;
    SpadesWinUI* win = nullptr;
    SpadesBackToLobby* menu = nullptr;
    PointerScript pointer{engine};
    int scenesBuilt = 0;
    std::optional<Autopilot> pilot;  // off unless a test starts it
};

}  // namespace spades::test
