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

// Tables opened one after another, each drawn for a while: the renderer's caches reach their
// size in the first loads and hold no more after a hundred.
TEST_F(TableTest, AHundredTableLoadsLeaveTheCachesBounded) {
    OffscreenRenderer out;
    const Varient variants[] = {Varient::Classic, Varient::Solo,   Varient::Suicide,
                                Varient::Whiz,    Varient::Mirror, Varient::Quick};
    size_t fontsAfterTen = 0;
    for (int load = 1; load <= 100; ++load) {
        Open(variants[load % 6]);
        for (int k = 0; k < 4; ++k) {
            engine.RunFor(0.5);
            out.Render(engine.Root());
        }
        ASSERT_LE(out.Texts().Size(), TextCache::kMaxEntries) << "load " << load;
        // Only the catalogue's own art and the profile picture: nothing keyed by a table.
        ASSERT_LE(out.Sprites().Size(), ArtLibrary::Catalogue().size() + 1) << "load " << load;
        if (load == 10) fontsAfterTen = out.Fonts().Size();
    }
    EXPECT_EQ(out.Fonts().Size(), fontsAfterTen);
}

}  // namespace
}  // namespace spades::test
