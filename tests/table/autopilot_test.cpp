#include "TableFixture.h"
#include "core/Helpers.h"
#include "table/screens/PlayScene.h"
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

}  // namespace
}  // namespace spades::test
