// Pictures of the lobby at rest, during a coin flight and with the timer bonus ready,
// drawn by the offscreen renderer. Written only when SPADES_LOBBY_SHOTS names a folder;
// people look at them, nothing is compared.
#include <cstdlib>
#include <string>

#include "LobbyFixture.h"
#include "app/engine/Image.h"
#include "app/render/RenderContext.h"

namespace spades::test {
namespace {

TEST_F(LobbyTest, Screenshots) {
    const char* dir = std::getenv("SPADES_LOBBY_SHOTS");
    if (!dir) GTEST_SKIP() << "set SPADES_LOBBY_SHOTS to a folder to write the pictures";
    OffscreenRenderer out;
    const std::string base = std::string(dir) + "/lobby-";
    gs->myProfile.myInfo.username = "Ann Lee";
    Chips() = 48250;
    gs->CurrentLevelChips = 37500;
    for (size_t i = 0; i < 2; ++i) managers->quests.DailyQuests[i].AchievedValue = managers->quests.DailyQuests[i].TargetValue;
    DashboardUI& lobby = OpenLobby();
    RunFor(1.5);
    EXPECT_TRUE(out.SavePng(engine.Root(), base + "rest.png"));
    RunFor(59);
    EXPECT_TRUE(out.SavePng(engine.Root(), base + "ready.png"));
    pointer.Tap(*lobby.bonusBtn);
    RunFor(0.7);
    EXPECT_TRUE(out.SavePng(engine.Root(), base + "coins.png"));
    RunFor(2.0);
    EXPECT_TRUE(out.SavePng(engine.Root(), base + "popup.png"));
}

}  // namespace
}  // namespace spades::test
