/*
 * Has the profile and avatar screens still up leave the ending lobby.
 */
#include "lobby/LobbyContext.h"

#include "lobby/AvatarUI.h"
#include "lobby/ProfileUI.h"

namespace spades {

LobbyScene::~LobbyScene() {
    if (profile) profile->LeaveLobby();
    if (avatars) avatars->LeaveLobby();
}

}  // namespace spades
