#include "lobby/LobbyScene.h"

#include "app/engine/Engine.h"
#include "app/platform/Preloader.h"
#include "app/platform/Settings.h"
#include "lobby/DailyBonusUI.h"
#include "lobby/DashboardUI.h"
#include "lobby/MoreGameUI.h"
#include "lobby/FreeChips.h"
#include "lobby/TimerController.h"
#include "player/GS.h"
#include "player/PlayerScenes.h"
#include "services/AdsManager.h"

namespace spades {
namespace {

// The lobby's "moregame" command once the start-up fetch has answered (or given up).
Routine MoreGamesWhenFetched(GS& gs) {
    while (gs.MoreGamesPending()) co_await NextFrame();
    if (DashboardUI::Inst) DashboardUI::Inst->OnDashboardBtnClick("moregame");
}

}  // namespace

void RegisterDashboardScene(SceneManager& scenes, GS& gs) {
    scenes.Register(kDashboardScene, [&gs](Scene& scene) {
        scene.Add<DashboardUI>(gs, scene.Root());
        scene.Add<Preloader>(scene.Root());
    });
}

TimerController& AddTimerController(GS& gs) {
    if (TimerController::Inst) return *TimerController::Inst;
    return gs.engine.Scenes().Persistent().Add<TimerController>(gs);
}

void LaunchLobby(GS& gs) {
    RegisterDashboardScene(gs.engine.Scenes(), gs);
    TimerController& timer = AddTimerController(gs);
    if (gs.platform.settings) timer.isDailyWheelTest = gs.platform.settings->GetBool("dailyWheelTest", false);
    AddAdsManager(gs);

    gs.isDailyWheelDue = [] { return TimerController::Inst && TimerController::Inst->isAbleToCollect(); };
    gs.showDailyWheel = [&gs] {
        if (Scene* scene = gs.engine.Scenes().Current()) DailyBonusUI::Open(gs, scene->Root());
    };
    gs.openers.Add("freechips", [&gs] {
        if (DashboardUI::Inst) FreeChips::Open(gs, DashboardUI::Inst->Root());
    });
    gs.openers.Add("dailywheel", [&gs] {
        if (!DashboardUI::Inst || DailyBonusUI::Inst) return;
        if (TimerController::Inst) TimerController::Inst->isAbleToCollect();
        DailyBonusUI::Open(gs, DashboardUI::Inst->Root());
    });
    gs.openers.Add("quests", [] {
        if (DashboardUI::Inst) DashboardUI::Inst->OnDashboardBtnClick("quest");
    });
    gs.openers.Add("leaderboard", [] {
        if (DashboardUI::Inst) DashboardUI::Inst->OnDashboardBtnClick("leaderboard");
    });
    gs.openMoreGameUI = [&gs] {
        if (DashboardUI::Inst) MoreGameUI::Open(gs, DashboardUI::Inst->Root());
    };
    gs.openers.Add("moregames", [&gs] { gs.node().StartRoutine(MoreGamesWhenFetched(gs)); });
}

}  // namespace spades
