// The table at the deal, in the middle of a trick, at the user's turn and while a trick is
// gathered, and the Quick introduction: seeded frames against the stored pictures.
#include "TableFixture.h"
#include "app/render/RenderContext.h"
#include "support/Golden.h"

namespace spades::test {
namespace {

TEST_F(TableTest, Screenshots) {
    OffscreenRenderer out;
    pilot.emplace(engine, gs, 1, false);
    gs.myProfile.myInfo.username = "Ann Lee";
    Open();
    ASSERT_TRUE(RunUntil([&] { return dist->totalcard_dist >= 30; }, 10));
    EXPECT_TRUE(MatchesGolden(out, engine.Root(), "table-deal"));
    ASSERT_TRUE(RunUntil([&] { return dist->isSpadesBroken && dist->FourDeckCardList.size() == 3; }, 300));
    engine.RunFor(1.2);
    EXPECT_TRUE(MatchesGolden(out, engine.Root(), "table-trick"));
    ASSERT_TRUE(RunUntil([&] { return UsersTurn() && dist->FourDeckCardList.size() >= 1; }, 300));
    EXPECT_TRUE(MatchesGolden(out, engine.Root(), "table-turn"));
    ASSERT_TRUE(RunUntil([&] { return dist->FourDeckCardList.size() == 4; }, 300));
    ASSERT_TRUE(RunUntil([&] { return dist->Root().IsInvoking("gather"); }, 300));
    engine.RunFor(0.15);
    EXPECT_TRUE(MatchesGolden(out, engine.Root(), "table-gather"));
}

TEST_F(TableTest, ScreenshotQuickIntroduction) {
    OffscreenRenderer out;
    gs.isQuickFirstTime = true;
    Open(Varient::Quick);
    engine.RunFor(1.0);
    EXPECT_TRUE(MatchesGolden(out, engine.Root(), "table-quick"));
}

}  // namespace
}  // namespace spades::test
