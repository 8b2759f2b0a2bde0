#include "lobby/LobbyScene.h"

#include "app/engine/Engine.h"
#include "app/platform/Preloader.h"
#include "lobby/DashboardUI.h"
#include "lobby/TimerController.h"
#include "player/GS.h"
#include "player/PlayerScenes.h"

namespace spades {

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
}

}  // namespace spades
