/*
 * Registers the lobby scene and hooks the lobby's screens into GS, so that other code can open
 * them by name without knowing their classes. LaunchLobby() runs the whole setup: the scene, the
 * timer, the ads manager, then the callbacks and openers. These capture gs alone and look up the
 * current lobby when called, since the scene may have changed by then. Most openers do nothing
 * when no lobby is up.
 */
#include "lobby/LobbyScene.h"

#include "app/engine/Engine.h"
#include "app/engine/SceneFind.h"
#include "app/platform/Notices.h"
#include "app/platform/Settings.h"
#include "lobby/AvatarUI.h"
#include "lobby/DailyBonusUI.h"
#include "lobby/DashboardUI.h"
#include "lobby/FreeChips.h"
#include "lobby/HistoryUI.h"
#include "lobby/LobbyContext.h"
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

// Null both when no scene is loaded and when the current one holds no LobbyScene.
LobbyScene* CurrentLobby(GS& gs) {
    Scene* scene = gs.engine.Scenes().Current();
    return scene ? scene->Find<LobbyScene>() : nullptr;
}

namespace {

// The lobby's screen when the lobby is the scene up.
DashboardUI* Dashboard(GS& gs) {
    // Two steps can fail: there may be no lobby, or its dashboard slot may still be null. Callers
    // need only the one null check.
    LobbyScene* lobby = CurrentLobby(gs);
    return lobby ? lobby->dashboard : nullptr;
}

// The lobby's "moregame" command once the start-up fetch has answered (or given up).
Routine MoreGamesWhenFetched(GS& gs) {
    while (gs.MoreGamesPending()) co_await NextFrame();
    // The dashboard is looked up after the wait and not before it, because the player may have
    // left the lobby in the meantime.
    if (DashboardUI* d = Dashboard(gs)) d->OnDashboardBtnClick("moregame");
}

}  // namespace

void RegisterDashboardScene(SceneManager& scenes, GS& gs) {
    // The rating screen lives with the lobby; the settings offer it over the lobby or the table.
    gs.openRateUs = [&gs](Node& over) {
        if (!gs.engine.Modals().Find<RateUs>()) RateUs::Open(gs, over);
    };
    scenes.Register(kDashboardScene, [&gs](Scene& scene) {
        // First, so it is deleted after every screen that keeps a slot in it.
        LobbyScene& lobby = scene.Add<LobbyScene>(gs, scene.Root());
        scene.Add<DashboardUI>(lobby);
        scene.Add<Preloader>(scene.Root());
    });
}

TimerController& AddTimerController(GS& gs) {
    // An existing timer is reused, so repeated calls do not add a second one to the persistent
    // scene.
    if (auto* timer = FindPersistent<TimerController>(gs.engine.Scenes())) return *timer;
    return gs.engine.Scenes().Persistent().Add<TimerController>(gs);
}

void LaunchLobby(GS& gs) {
    RegisterDashboardScene(gs.engine.Scenes(), gs);
    TimerController& timer = AddTimerController(gs);
    // Without a settings store the timer's flag keeps the value it has.
    if (gs.platform.settings) timer.isDailyWheelTest = gs.platform.settings->GetBool("dailyWheelTest", false);
    AddAdsManager(gs);

    // Reads as not due when there is no timer.
    gs.isDailyWheelDue = [&gs] {
        auto* timer = FindPersistent<TimerController>(gs.engine.Scenes());
        return timer && timer->isAbleToCollect();
    };
    gs.showDailyWheel = [&gs] {
        // Uses the root of whichever scene is current, whereas the "dailywheel" opener below needs
        // the lobby.
        if (Scene* scene = gs.engine.Scenes().Current()) DailyBonusUI::Open(gs, scene->Root());
    };
    gs.openers.Add("freechips", [&gs] {
        if (DashboardUI* d = Dashboard(gs)) FreeChips::Open(gs, d->Root());
    });
    gs.openers.Add("dailywheel", [&gs] {
        DashboardUI* d = Dashboard(gs);
        // Stops a second daily bonus screen from opening over one already up.
        if (!d || gs.engine.Modals().Find<DailyBonusUI>()) return;
        if (auto* timer = FindPersistent<TimerController>(gs.engine.Scenes())) timer->isAbleToCollect();
        DailyBonusUI::Open(gs, d->Root());
    });
    gs.openers.Add("quests", [&gs] {
        if (DashboardUI* d = Dashboard(gs)) d->OnDashboardBtnClick("quest");
    });
    gs.openers.Add("leaderboard", [&gs] {
        if (DashboardUI* d = Dashboard(gs)) d->OnDashboardBtnClick("leaderboard");
    });
    gs.openMoreGameUI = [&gs] {
        if (DashboardUI* d = Dashboard(gs)) MoreGameUI::Open(gs, d->Root());
    };
    gs.openers.Add("history", [&gs] {
        if (DashboardUI* d = Dashboard(gs)) HistoryUI::Open(gs, d->Root());
    });
    gs.openers.Add("statistics", [&gs] {
        if (DashboardUI* d = Dashboard(gs)) StatisticsUI::Open(gs, d->Root());
    });
    gs.openers.Add("review", [&gs] {
        DashboardUI* d = Dashboard(gs);
        // The toast appears only when the lobby is up and no game is kept; without a lobby the
        // test ends before the review is tried.
        if (d && !OpenLastGameReview(gs, d->Root())) gs.ShowToastMsg("No game to review yet", ToastDuration::kShort);
    });
    gs.openers.Add("profile", [&gs] {
        if (DashboardUI* d = Dashboard(gs)) d->OnDashboardBtnClick("profile");
    });
    // Over the lobby when it is there, else over the table screen (the user's seat).
    gs.openers.Add("avatars", [&gs] { OpenAvatarStore(gs); });
    // Started as a routine because the fetch may still be pending and the opener must not block
    // while waiting.
    gs.openers.Add("moregames", [&gs] { gs.node().StartRoutine(MoreGamesWhenFetched(gs)); });
    // The everyday screens, as their lobby buttons open them.
    gs.openers.Add("private", [&gs] {
        if (DashboardUI* d = Dashboard(gs)) d->OpenPrivateTable();
    });
    // Over the private table already up (`--private`), else over a new one.
    gs.openers.Add("houserules", [&gs] {
        if (!gs.engine.Modals().Find<PrivateUI>())
            if (DashboardUI* d = Dashboard(gs)) d->OpenPrivateTable();
        // Searched for again, since the lines above may just have opened it. If no lobby was there
        // to open it, this finds nothing and the opener ends quietly.
        if (PrivateUI* screen = gs.engine.Modals().Find<PrivateUI>()) screen->OnHouseRulesBtnClick();
    });
    gs.openers.Add("settings", [&gs] {
        if (DashboardUI* d = Dashboard(gs)) d->OnDashboardBtnClick("setting");
    });
    gs.openers.Add("privacy", [&gs] {
        if (DashboardUI* d = Dashboard(gs); d && !gs.engine.Modals().Find<WebViewUI>())
            WebViewUI::OpenPrivacy(gs, d->Root());
    });
    gs.openers.Add("rate", [&gs] {
        if (DashboardUI* d = Dashboard(gs)) d->OpenRateUs();
    });
    // `name` is captured by value: it changes on each pass, while the literal it points to lives
    // as long as the program. Both names go to the dashboard as its own commands.
    for (const char* name : {"rules", "help"})
        gs.openers.Add(name, [&gs, name] {
            if (DashboardUI* d = Dashboard(gs)) d->OnDashboardBtnClick(name);
        });
}

}  // namespace spades
