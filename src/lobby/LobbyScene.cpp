#include "lobby/LobbyScene.h"

#include "app/engine/Engine.h"
#include "app/platform/Preloader.h"
#include "lobby/DashboardUI.h"
#include "lobby/MoreGameUI.h"
#include "lobby/TimerController.h"
#include "player/GS.h"
#include "player/PlayerScenes.h"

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
    AddTimerController(gs);
    gs.openers.Add("quests", [] {
        if (DashboardUI::Inst) DashboardUI::Inst->OnDashboardBtnClick("quest");
    });
    gs.openMoreGameUI = [&gs] {
        if (DashboardUI::Inst) MoreGameUI::Open(gs, DashboardUI::Inst->Root());
    };
    gs.openers.Add("moregames", [&gs] { gs.node().StartRoutine(MoreGamesWhenFetched(gs)); });
}

}  // namespace spades
