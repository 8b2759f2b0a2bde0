/*
 * Opens the private table screen over the lobby and sets it to the given stakes and house rules.
 * The screen is looked up among the modals afterwards, because the lobby may decline to open it.
 */
#include "lobby/PrivateChoice.h"

#include "app/engine/Engine.h"
#include "core/Log.h"
#include "lobby/DashboardUI.h"
#include "lobby/LobbyContext.h"
#include "lobby/PrivateUI.h"
#include "player/GS.h"

namespace spades {

bool OpenPrivateTableWith(GS& gs, const PrivateChoice& choice) {
    LobbyScene* scene = CurrentLobby(gs);
    DashboardUI* lobby = scene ? scene->dashboard : nullptr;
    if (!lobby) {
        Log::Warning("--private: the lobby is not up");
        return false;
    }
    lobby->OpenPrivateTable();
    PrivateUI* screen = gs.engine.Modals().Find<PrivateUI>();
    if (!screen) return false;  // the balance covers no table: the lobby's alert says so
    screen->Choose(choice.bet, choice.min, choice.max);
    // False: the rules are shown and used, but not stored.
    if (choice.house) screen->SetHouseRules(*choice.house, false);
    return true;
}

}  // namespace spades
