// Pictures of the table at the deal, in the middle of a trick and while a trick is
// gathered, drawn by the offscreen renderer. Written only when SPADES_TABLE_SHOTS names
// a folder; people look at them, nothing is compared.
#include <cstdlib>
#include <string>

#include "TableFixture.h"
#include "app/engine/Tween.h"
#include "app/render/RenderContext.h"

namespace spades::test {
namespace {

TEST_F(TableTest, Screenshots) {
    const char* dir = std::getenv("SPADES_TABLE_SHOTS");
    if (!dir) GTEST_SKIP() << "set SPADES_TABLE_SHOTS to a folder to write the pictures";
    OffscreenRenderer out;
    pilot.emplace(engine, gs, 1, false);
    gs.myProfile.myInfo.username = "Ann Lee";
    Open();
    const std::string base = std::string(dir) + "/table-";
    ASSERT_TRUE(RunUntil([&] { return dist->totalcard_dist >= 30; }, 10));
    EXPECT_TRUE(out.SavePng(engine.Root(), base + "deal.png"));
    ASSERT_TRUE(RunUntil([&] { return dist->isSpadesBroken && dist->FourDeckCardList.size() == 3; }, 300));
    engine.RunFor(1.2);
    EXPECT_TRUE(out.SavePng(engine.Root(), base + "trick.png"));
    ASSERT_TRUE(RunUntil([&] { return UsersTurn() && dist->FourDeckCardList.size() >= 1; }, 300));
    EXPECT_TRUE(out.SavePng(engine.Root(), base + "turn.png"));
    ASSERT_TRUE(RunUntil([&] { return dist->FourDeckCardList.size() == 4; }, 300));
    ASSERT_TRUE(RunUntil([&] { return dist->Root().IsInvoking("gather"); }, 300));
    engine.RunFor(0.15);
    EXPECT_TRUE(out.SavePng(engine.Root(), base + "gather.png"));
}

TEST_F(TableTest, ScreenshotQuickIntroduction) {
    const char* dir = std::getenv("SPADES_TABLE_SHOTS");
    if (!dir) GTEST_SKIP() << "set SPADES_TABLE_SHOTS to a folder to write the pictures";
    OffscreenRenderer out;
    gs.isQuickFirstTime = true;
    Open(Varient::Quick);
    engine.RunFor(1.0);
    EXPECT_TRUE(out.SavePng(engine.Root(), std::string(dir) + "/table-quick.png"));
}

}  // namespace
}  // namespace spades::test
