#pragma once
// What the lobby scene "Dashboard" shares, like the table's TableScene: the global state, the
// scene root, and a typed slot for each screen its peers reach. A screen sets its slot as it
// is made and clears it as it goes; a slot of a screen not up reads null.
#include "app/engine/Node.h"
#include "app/engine/Scene.h"

namespace spades {

class AvatarUI;
class DashboardUI;
class GS;
class ProfileUI;

struct LobbyScene : SceneObject {
    LobbyScene(GS& gs_, Node& root_) : gs(gs_), root(root_) {}
    // The scene's objects go before its nodes: the popups still up forget this lobby.
    ~LobbyScene() override;

    GS& gs;
    Node& root;

    DashboardUI* dashboard = nullptr;
    ProfileUI* profile = nullptr;
    AvatarUI* avatars = nullptr;  // over the lobby; over the table it has no lobby
};

// The lobby of the scene loaded now; nullptr while another scene (the table) is up.
LobbyScene* CurrentLobby(GS& gs);

}  // namespace spades
