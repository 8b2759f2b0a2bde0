/*
 * Registers the scene builders and launches a run: GS goes into the persistent scene first, the
 * managers that take it by reference follow, and the splash loads last.
 */
#include "player/PlayerScenes.h"

#include "app/engine/Engine.h"
#include "player/GS.h"
#include "player/LeaderboardManager.h"
#include "player/LevelQuestGS.h"
#include "player/SplashUI.h"
#include "ui/Preloader.h"

namespace spades {

void RegisterPlayerScenes(SceneManager& scenes, GS& gs) {
    // The builder keeps a reference to gs, so GS must exist whenever this scene is built.
    scenes.Register(kSplashScene, [&gs](Scene& scene) {
        scene.Add<SplashUI>(gs, scene.Root());
        scene.Add<Preloader>(scene.Root());
    });
    if (!scenes.Has(kDashboardScene))
        scenes.Register(kDashboardScene, [](Scene& scene) { scene.Add<Preloader>(scene.Root()); });
}

GS& LaunchGame(Engine& engine, Platform& platform) {
    Scene& persistent = engine.Scenes().Persistent();
    GS& gs = persistent.Add<GS>(engine, platform);
    // Right after GS: the level manager's start reads the level GS's start has loaded.
    persistent.Add<LevelQuestManagers>(gs);
    persistent.Add<LeaderboardManager>(gs);
    RegisterPlayerScenes(engine.Scenes(), gs);
    // Found by name, so registration has to come first.
    engine.Scenes().LoadImmediately(kSplashScene);
    return gs;
}

}  // namespace spades
