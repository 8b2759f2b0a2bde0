// The lobby at rest, with the timer bonus ready, during a coin flight and with the reward
// popup: seeded frames against the stored pictures.
#include "LobbyFixture.h"
#include "app/engine/Image.h"
#include "app/render/RenderContext.h"
#include "support/Golden.h"

namespace spades::test {
namespace {

TEST_F(LobbyTest, Screenshots) {
    OffscreenRenderer out;
    gs->myProfile.myInfo.username = "Ann Lee";
    Chips() = 48250;
    gs->CurrentLevelChips = 37500;
    for (size_t i = 0; i < 2; ++i)
        managers->quests.DailyQuests[i].AchievedValue = managers->quests.DailyQuests[i].TargetValue;
    DashboardUI& lobby = OpenLobby();
    RunFor(1.5);
    EXPECT_TRUE(MatchesGolden(out, engine.Root(), "lobby-rest"));
    RunFor(59);
    EXPECT_TRUE(MatchesGolden(out, engine.Root(), "lobby-ready"));
    pointer.Tap(*lobby.bonusBtn);
    RunFor(0.7);
    EXPECT_TRUE(MatchesGolden(out, engine.Root(), "lobby-coins"));
    RunFor(2.0);
    EXPECT_TRUE(MatchesGolden(out, engine.Root(), "lobby-popup"));
}

}  // namespace
}  // namespace spades::test
