#pragma once
// The table scene over fakes: the engine's manual clocks, an in-memory store, no window.
// The table's own controllers, the bid screen and the table menu are built; without a scorecard the
// hand ends at the table. Unless the autopilot runs, the user bids by tapping the real
// panels as soon as a person could.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>

#include "app/engine/Engine.h"
#include "app/engine/PointerScript.h"
#include "autopilot/Autopilot.h"
#include "player/GS.h"
#include "support/RunFrames.h"
#include "support/SeatedTable.h"
#include "support/TestPlatform.h"
#include "table/screens/SpadesBackToLobby.h"
#include "table/screens/SpadesBidSelectUI.h"
#include "table/screens/SpadesCardCell.h"
#include "table/screens/SpadesDistributUI.h"
#include "table/screens/SpadesInfoPopup.h"
#include "table/screens/SpadesPlayUI.h"
#include "table/screens/TableKeys.h"
#include "table/screens/TablePace.h"
#include "table/screens/TableScene.h"
#include "table/screens/TableStandings.h"

namespace spades::test {

class TableTest : public ::testing::Test {
protected:
    // The scenes go while the GS their screens hold is still there.
    void TearDown() override { engine.Scenes().Shutdown(); }
    void SetUp() override {
        InitCards(gs.OriginalCard);
        gs._tableInfo = TableInfo{Varient::Classic, -100, 100, 2000};
        robots = SeatUserAndRobots(gs, 200, 1000000, "Robot ");
    }

    // Builds the scene; the first hand starts on the first frame.
    void Open(Varient variant = Varient::Classic) {
        gs._tableInfo._varient = variant;
        TablePace::Set(TablePace::FromSettings(&platform.settings));
        engine.Scenes().Register("Play", [this](Scene& scene) {
            table = &scene.Add<TableScene>(gs, engine, scene.Root(), rng);
            play = &scene.Add<SpadesPlayUI>(*table);
            dist = &scene.Add<SpadesDistributUI>(*table);
            bid = &scene.Add<SpadesBidSelectUI>(*table);
            menu = &scene.Add<SpadesBackToLobby>(*table);
            info = &scene.Add<SpadesInfoPopup>(*table);
            keys = &scene.Add<TableKeys>(*table);
            standings = &scene.Add<TableStandings>(*table);
            dist->onHandOver = [this] { handOver = true; };
        });
        engine.Scenes().LoadImmediately("Play");
    }

    double Now() const { return RealSeconds(engine); }
    void Step() {
        engine.Step();
        if (pilot)
            pilot->Frame();
        else if (autoBid)
            BidForTheUser();
        if (onFrame) onFrame();
    }
    // Once a panel has slid in and the input lock is off: "see" on the pre-bid panel, then
    // the enabled bid nearest the hand's evaluation. Press and release reach the button
    // together in the next frame.
    void BidForTheUser() {
        if (!bid || gs.touchEnable) return;
        const Button* target = nullptr;
        if (bid->OptionPanelOpen() && bid->Bid_Option->position.x == 0) {
            target = bid->seeButton;
        } else if (bid->SelectionPanelOpen() && bid->Bid_Selection->position.x == 0) {
            const int want = bid->HintBid();
            int best = -1;
            for (int v = 0; v < kBidButtonCount; ++v)
                if (bid->bidButtons[std::size_t(v)]->interactable &&
                    (best < 0 || std::abs(v - want) < std::abs(best - want)))
                    best = v;
            if (best >= 0) target = bid->bidButtons[std::size_t(best)];
        }
        if (!target) return;
        engine.Input().Press(target->WorldCentre());
        engine.Input().Release(target->WorldCentre());
    }
    bool RunUntil(const std::function<bool()>& done, double maxSeconds = 120) {
        return RunFramesUntil(
            engine, [this] { Step(); }, done, maxSeconds);
    }
    bool UsersTurn() const { return play && play->isMyTurn; }
    // Plays the user's turns (a throw of the first playable card) until `stop` holds at
    // the start of a user's turn.
    bool RunToUserTurn(const std::function<bool()>& stop, double maxSeconds = 120) {
        const double end = Now() + maxSeconds;
        while (Now() < end) {
            if (!RunUntil([&] { return UsersTurn() || handOver; }, end - Now())) return false;
            if (handOver) return false;
            if (stop()) return true;
            for (SpadesCardCell* v : dist->UserCards)
                if (v->interactable) {
                    v->ThrowCard();
                    break;
                }
        }
        return false;
    }
    SpadesCardCell* FindView(bool playable) const {
        for (SpadesCardCell* v : dist->UserCards)
            if (v->interactable == playable) return v;
        return nullptr;
    }
    // A point of the view that no later card covers.
    static Vec2 VisiblePoint(const SpadesCardCell& v) { return v.LocalToWorld({-v.size.x * 0.5f + 20, 60}); }

    Engine engine;
    TestPlatform platform{engine};
    GS gs{engine, platform};
    Random rng{7};
    std::array<PlayerInfo*, 3> robots{};
    TableScene* table = nullptr;
    SpadesPlayUI* play = nullptr;
    SpadesDistributUI* dist = nullptr;
    SpadesBidSelectUI* bid = nullptr;
    SpadesBackToLobby* menu = nullptr;
    SpadesInfoPopup* info = nullptr;
    TableKeys* keys = nullptr;
    TableStandings* standings = nullptr;
    bool autoBid = true;  // off: the test bids itself
    bool handOver = false;
    std::optional<Autopilot> pilot;  // off unless a test starts it
    std::function<void()> onFrame;
};

}  // namespace spades::test
