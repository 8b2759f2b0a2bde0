// The lobby at rest, with the timer bonus ready, during a coin flight and with the reward
// popup: seeded frames against the stored pictures.
#include "LobbyFixture.h"
#include "app/engine/Image.h"
#include "app/render/RenderContext.h"
#include "lobby/AvatarUI.h"
#include "lobby/DailyBonusUI.h"
#include "lobby/ProfileUI.h"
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

// A popup over a popup: the store over the profile, the profile dimmed beneath it.
TEST_F(LobbyTest, ScreenshotAvatarsOverProfile) {
    OffscreenRenderer out;
    gs->myProfile.myInfo.username = "Ann Lee";
    OpenLobby();
    DashboardUI::Inst->OnDashboardBtnClick("profile");
    RunFor(1.0);
    ASSERT_NE(ProfileUI::Inst, nullptr);
    pointer.Tap(*ProfileUI::Inst->avatarButton);
    RunFor(1.0);
    ASSERT_NE(AvatarUI::Inst, nullptr);
    EXPECT_TRUE(MatchesGolden(out, engine.Root(), "avatars-over-profile"));
}

// The wheel's result panel over the wheel, the wheel dimmed beneath it.
TEST_F(LobbyTest, ScreenshotWheelResult) {
    OffscreenRenderer out;
    Random::Global().Seed(5);
    OpenLobby();
    timer->isAbleToCollect();
    DailyBonusUI& wheel = DailyBonusUI::Open(*gs, DashboardUI::Inst->Root());
    RunFor(1.5);
    pointer.Tap(*wheel.Spinner->spinBTN);
    ASSERT_TRUE(RunUntil([&] { return wheel.collectPopup->IsActive() && wheel.collectDim->opacity >= 1; }, 30));
    RunFor(1.0);
    EXPECT_TRUE(MatchesGolden(out, engine.Root(), "wheel-result"));
}

}  // namespace
}  // namespace spades::test
