#include "lobby/LobbyScene.h"

#include "app/engine/Engine.h"
#include "app/platform/Settings.h"
#include "lobby/AvatarUI.h"
#include "lobby/DailyBonusUI.h"
#include "lobby/DashboardUI.h"
#include "lobby/FreeChips.h"
#include "lobby/MoreGameUI.h"
#include "lobby/PrivateUI.h"
#include "lobby/RateUs.h"
#include "lobby/TimerController.h"
#include "player/GS.h"
#include "player/PlayerScenes.h"
#include "player/WebViewUI.h"
#include "services/AdsManager.h"
#include "ui/Preloader.h"

namespace spades {
namespace {

// The lobby's "moregame" command once the start-up fetch has answered (or given up).
Routine MoreGamesWhenFetched(GS& gs) {
    while (gs.MoreGamesPending()) co_await NextFrame();
    if (DashboardUI::Inst) DashboardUI::Inst->OnDashboardBtnClick("moregame");
}

}  // namespace

void RegisterDashboardScene(SceneManager& scenes, GS& gs) {
    // The rating screen lives with the lobby; the settings offer it over the lobby or the table.
    gs.openRateUs = [&gs](Node& over) {
        if (!RateUs::Inst) RateUs::Open(gs, over);
    };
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
    gs.openers.Add("profile", [] {
        if (DashboardUI::Inst) DashboardUI::Inst->OnDashboardBtnClick("profile");
    });
    // Over the lobby when it is there, else over the table screen (the user's seat).
    gs.openers.Add("avatars", [&gs] { OpenAvatarStore(gs); });
    gs.openers.Add("moregames", [&gs] { gs.node().StartRoutine(MoreGamesWhenFetched(gs)); });
    // The everyday screens, as their lobby buttons open them.
    gs.openers.Add("private", [] {
        if (DashboardUI::Inst) DashboardUI::Inst->OpenPrivateTable();
    });
    // Over the private table already up (`--private`), else over a new one.
    gs.openers.Add("houserules", [] {
        if (!PrivateUI::Inst && DashboardUI::Inst) DashboardUI::Inst->OpenPrivateTable();
        if (PrivateUI::Inst) PrivateUI::Inst->OnHouseRulesBtnClick();
    });
    gs.openers.Add("settings", [] {
        if (DashboardUI::Inst) DashboardUI::Inst->OnDashboardBtnClick("setting");
    });
    gs.openers.Add("privacy", [&gs] {
        if (DashboardUI::Inst && !WebViewUI::Inst) WebViewUI::OpenPrivacy(gs, DashboardUI::Inst->Root());
    });
    gs.openers.Add("rate", [] {
        if (DashboardUI::Inst) DashboardUI::Inst->OpenRateUs();
    });
    for (const char* name : {"rules", "help"})
        gs.openers.Add(name, [name] {
            if (DashboardUI::Inst) DashboardUI::Inst->OnDashboardBtnClick(name);
        });
}

}  // namespace spades
