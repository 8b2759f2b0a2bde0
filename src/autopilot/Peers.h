#pragma once
// What the autopilot looks at, reached through the scenes that own it: the table's and the
// lobby's screens through their scene's slots, the managers through the persistent scene.
#include "app/engine/Engine.h"
#include "app/engine/SceneFind.h"
#include "lobby/LobbyContext.h"
#include "player/GS.h"
#include "table/screens/TableScene.h"
#include "ui/Preloader.h"

namespace spades::autopilot {

// The table of the scene loaded now; nullptr while another scene is up.
inline TableScene* CurrentTable(GS& gs) { return FindInCurrent<TableScene>(gs.engine.Scenes()); }

// The lobby's screen while the lobby is the scene up.
inline DashboardUI* CurrentDashboard(GS& gs) {
    LobbyScene* lobby = CurrentLobby(gs);
    return lobby ? lobby->dashboard : nullptr;
}

// The scene's busy overlay; nullptr when the scene has none.
inline Preloader* ScenePreloader(GS& gs) { return FindInCurrent<Preloader>(gs.engine.Scenes()); }

inline bool PreloaderOn(GS& gs) {
    Preloader* p = ScenePreloader(gs);
    return p && p->IsOn();
}

// A manager that lives for the whole run; nullptr before it is made.
template <class T>
T* Persistent(GS& gs) {
    return FindPersistent<T>(gs.engine.Scenes());
}

}  // namespace spades::autopilot
