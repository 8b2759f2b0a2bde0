#pragma once
// The bidding over fakes: the engine's manual clocks, the test platform, no window. The
// table's controllers are built without a scene, so no hand starts by itself: each test
// deals the hands it needs and opens the bidding.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/engine/Engine.h"
#include "app/engine/PointerScript.h"
#include "autopilot/Autopilot.h"
#include "player/GS.h"
#include "rules/CardSet.h"
#include "support/RunFrames.h"
#include "support/SeatedTable.h"
#include "support/TestPlatform.h"
#include "table/screens/SpadesBidSelectUI.h"
#include "table/screens/SpadesCardCell.h"
#include "table/screens/SpadesDistributUI.h"
#include "table/screens/SpadesPlayUI.h"
#include "table/screens/TableScene.h"

namespace spades::test {

// Bids from..to, after the extra ones.
inline std::vector<int> Range(int from, int to, std::vector<int> extra = {}) {
    std::vector<int> out = std::move(extra);
    for (int v = from; v <= to; ++v) out.push_back(v);
    return out;
}

class BiddingTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitCards(gs.OriginalCard);
        gs._tableInfo = TableInfo{Varient::Classic, -100, 100, 2000};
        robots = SeatUserAndRobots(gs, 300, 1000000, "Robot ");
        sceneRoot = &engine.SceneLayer().Add<Node>("Play");
        sceneRoot->fillParent = true;
        table = std::make_unique<TableScene>(gs, engine, *sceneRoot, rng);
        play = std::make_unique<SpadesPlayUI>(*table);
        dist = std::make_unique<SpadesDistributUI>(*table);
        bid = std::make_unique<SpadesBidSelectUI>(*table);
        table->inPlay.SeatsForSetup().assign(4, TableUserData{});
    }
    void TearDown() override {
        bid.reset();
        dist.reset();
        play.reset();
    }

    // Gives each seat the named cards ("K-14 L-3 ..."); the rest of the deck fills the
    // seats left short, in seat order. Hands are sorted and the after-deal facts set.
    void Deal(const std::array<std::string, 4>& named) {
        std::vector<bool> used(kDeckSize, false);
        auto& seats = table->inPlay.SeatsForSetup();
        for (auto& s : seats) s = TableUserData{};
        for (int s = 0; s < 4; ++s) {
            const auto mask = ParseCardList(named[std::size_t(s)]);
            ASSERT_TRUE(mask.has_value()) << named[std::size_t(s)];
            for (int i = 0; i < kDeckSize; ++i) {
                SPADESCARD& c = gs.OriginalCard[std::size_t(i)];
                if (Holds(*mask, CardOf(c))) {
                    ASSERT_FALSE(used[std::size_t(i)]) << c.card_name << " dealt twice";
                    used[std::size_t(i)] = true;
                    seats[std::size_t(s)].player_cards.push_back(&c);
                }
            }
        }
        int next = 0;
        for (int s = 0; s < 4; ++s) {
            auto& cards = seats[std::size_t(s)].player_cards;
            while (cards.size() < 13) {
                while (used[std::size_t(next)]) ++next;
                used[std::size_t(next)] = true;
                cards.push_back(&gs.OriginalCard[std::size_t(next)]);
            }
        }
        for (auto& s : seats) {
            SpadesDistributUI::SortCardList(s.player_cards);
            s.spadeCount = SpadesBidSelectUI::FetchSpadesCountinList(s.player_cards);
            s.playerHaveK_1 = SpadesBidSelectUI::CheckUserHaveK_1(s.player_cards);
        }
    }
    // As if the seat had bid already.
    void PresetBid(int seat, int value) {
        auto& s = table->inPlay.SeatsForSetup()[std::size_t(seat)];
        s.bid_decide = true;
        s.handDetail.Bid = value;
    }
    void StartBidding(Varient variant, int firstSeat) {
        gs._tableInfo._varient = variant;
        // The hand takes the dealt cards and preset bids; the seat before the first deals.
        table->inPlay.StartHand(variant, (firstSeat + kSeatCount - 1) % kSeatCount, gs.tableRules);
        bid->InitBidSelectUI();
    }

    double Now() const { return RealSeconds(engine); }
    void Step() {
        engine.Step();
        if (pilot) pilot->Frame();
        if (onFrame) onFrame();
    }
    bool RunUntil(const std::function<bool()>& done, double maxSeconds = 30) {
        return RunFramesUntil(
            engine, [this] { Step(); }, done, maxSeconds);
    }
    void RunFor(double seconds) {
        RunFramesFor(
            engine, [this] { Step(); }, seconds);
    }
    // The panel has slid in and the input lock is off: a person could press now.
    bool SelectionReady() const {
        return bid->SelectionPanelOpen() && bid->Bid_Selection->position.x == 0 && !gs.touchEnable;
    }
    bool OptionReady() const { return bid->OptionPanelOpen() && bid->Bid_Option->position.x == 0 && !gs.touchEnable; }
    std::vector<int> EnabledBids() const {
        std::vector<int> out;
        for (int v = 0; v < kBidButtonCount; ++v)
            if (bid->bidButtons[std::size_t(v)]->interactable) out.push_back(v);
        return out;
    }
    TableUserData& Seat(int s) { return table->inPlay.SeatsForSetup()[std::size_t(s)]; }
    Statistics& Stats() { return gs.myProfile.statistics; }

    Engine engine;
    TestPlatform platform{engine};
    GS gs{engine, platform};
    Random rng{11};
    PointerScript pointer{engine};
    std::array<PlayerInfo*, 3> robots{};
    Node* sceneRoot = nullptr;
    std::unique_ptr<TableScene> table;
    std::unique_ptr<SpadesPlayUI> play;
    std::unique_ptr<SpadesDistributUI> dist;
    std::unique_ptr<SpadesBidSelectUI> bid;
    std::function<void()> onFrame;
    std::optional<Autopilot> pilot;  // off unless a test starts it
};

// Hands written with the suit letters: L hearts, S diamonds, F clubs, K spades.
// No queens anywhere, so the robots' evaluation draws change nothing.
// Evaluation 5: aces 2, K-K guarded, K-S guarded, four low spades beyond two.
inline constexpr const char* kFiveHand = "K-14 K-13 K-7 K-5 K-3 K-2 L-14 L-13 S-13 S-4 F-11 F-9 F-8";
inline constexpr const char* kNoSpadesNoAce = "L-2 L-3 L-4 L-5 S-2 S-3 S-4 S-5 F-2 F-3 F-4 F-5 F-6";

}  // namespace spades::test
