#include <sstream>

#include "TableFixture.h"
#include "core/Helpers.h"
#include "rules/HandRecord.h"
#include "rules/TableRecords.h"
#include "table/screens/PlayScene.h"
#include "table/screens/SpadesScoreUI.h"
#include "table/screens/SpadesWinUI.h"
#include "table/screens/TableSetup.h"

namespace spades::test {
namespace {

// With nothing left to do (no scorecard here), the autopilot gives up after 120 s of game
// time without progress and says where the flow stood.
TEST_F(TableTest, AutoplayStopsWhenTheFlowStalls) {
    pilot.emplace(engine, gs, 1, false);
    Open();
    ASSERT_TRUE(RunUntil([&] { return handOver; }, 200));
    const double at = Now();
    ASSERT_TRUE(RunUntil([&] { return pilot->Finished(); }, 130));
    EXPECT_NEAR(Now() - at, 120, 1.0);
    EXPECT_NE(pilot->ExitCode(), 0);
    EXPECT_NE(pilot->WhereItStands().find("scene \"Play\""), std::string::npos);
}

// The whole scene as the game builds it, started as `--table Classic:0` does, played by
// the autopilot through the pointer until the game is over.
TEST_F(TableTest, AutoplayFinishesAWholeGame) {
    RegisterPlayScene(engine, gs);
    pilot.emplace(engine, gs, 1, false);
    StartTableDirect(gs, Varient::Quick, 0);
    gs.isQuickFirstTime = true;
    const int64_t before = gs.myProfile.myInfo.chip;
    ASSERT_TRUE(RunUntil([&] { return pilot->Finished(); }, 600)) << pilot->WhereItStands();
    EXPECT_EQ(pilot->ExitCode(), 0) << pilot->WhereItStands();
    EXPECT_FALSE(gs.isQuickFirstTime);
    const std::string line = pilot->SummaryLine();
    EXPECT_NE(line.find("games 1, hands 1, tricks 13"), std::string::npos) << line;
    EXPECT_NE(line.find(FormatN0(before)), std::string::npos) << line;
}

// One whole Classic game of a seed, its hands recorded: by the autopilot, or by a person who
// taps what the hint shows (the card twice, as the autopilot does).
std::string RecordedGame(uint64_t seed, bool autoplay) {
    Engine engine;
    TestPlatform platform{engine};
    GS gs{engine, platform};
    InitCards(gs.OriginalCard);
    gs._tableInfo = TableInfo{Varient::Classic, -100, 100, 2000};
    SeatUserAndRobots(gs, 200, 1000000, "Robot ");
    Random::Global().Seed(seed);
    std::ostringstream out;
    HandRecordWriter writer(out);
    RegisterPlayScene(engine, gs, &writer);
    std::optional<Autopilot> pilot;
    if (autoplay) pilot.emplace(engine, gs, 1, false);
    PointerScript pointer(engine);
    EXPECT_TRUE(StartTableDirect(gs, Varient::Classic, 0));
    SpadesCardCell* lifted = nullptr;
    int frames = 0;
    const auto byHand = [&] {
        if (++frames % 4 || gs.touchEnable) return;  // a person's pace
        if (SpadesScoreUI* score = SpadesScoreUI::Inst)
            if (Button* next = score->ContinueButton()) return pointer.Tap(*next);
        if (SpadesBidSelectUI* bid = SpadesBidSelectUI::Inst) {
            if (bid->OptionPanelOpen() && bid->Bid_Option->position.x == 0) return pointer.Tap(*bid->seeButton);
            if (bid->SelectionPanelOpen() && bid->Bid_Selection->position.x == 0) {
                const int want = bid->HintBid();
                int best = -1;
                for (int v = 0; v < kBidButtonCount; ++v)
                    if (bid->bidButtons[std::size_t(v)]->interactable &&
                        (best < 0 || std::abs(v - want) < std::abs(best - want)))
                        best = v;
                if (best >= 0) return pointer.Tap(*bid->bidButtons[std::size_t(best)]);
            }
        }
        SpadesDistributUI* d = SpadesDistributUI::Inst;
        SpadesPlayUI* play = SpadesPlayUI::Inst;
        if (!d || !play || !play->isMyTurn || d->UserCards.size() < 2) {
            lifted = nullptr;
            return;
        }
        if (!lifted) {
            Random draws = d->DrawsCopy();
            SPADESCARD* card = ChooseRobotCard(d->CurrentState(0), 0, play->PlayersData[0], draws);
            for (SpadesCardCell* v : d->UserCards)
                if (v->_card == card) lifted = v;
            if (!lifted) return;
            pointer.Tap(lifted->LocalToWorld({-lifted->size.x * 0.5f + 28, lifted->size.y * 0.5f - 40}));
            return;
        }
        pointer.Tap(lifted->LocalToWorld({-lifted->size.x * 0.5f + 28, lifted->size.y * 0.5f - 40}));
        lifted = nullptr;
    };
    const bool over = RunFramesUntil(
        engine,
        [&] {
            engine.Step();
            if (pilot)
                pilot->Frame();
            else
                byHand();
        },
        [&] { return SpadesWinUI::Inst && SpadesWinUI::Inst->IsOpen(); }, 1500);
    EXPECT_TRUE(over) << (pilot ? pilot->WhereItStands() : "by hand");
    engine.Scenes().Shutdown();
    return out.str();
}

// The autopilot takes no draw of the table's own: a seed deals, bids and plays the same hands
// whether the game is autoplayed or played by hand.
TEST(AutopilotDraws, AnAutoplayedSeedDealsAsTheSameSeedPlayedByHand) {
    for (uint64_t seed : {3u, 11u}) {
        const std::string byPilot = RecordedGame(seed, true), byHand = RecordedGame(seed, false);
        EXPECT_NE(byPilot.find("\"hand\":2"), std::string::npos) << "a game of more than one hand, seed " << seed;
        EXPECT_EQ(byPilot, byHand) << "seed " << seed;
    }
}

}  // namespace
}  // namespace spades::test
