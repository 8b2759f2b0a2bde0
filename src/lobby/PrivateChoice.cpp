#include "lobby/PrivateChoice.h"

#include "core/Log.h"
#include "lobby/DashboardUI.h"
#include "lobby/PrivateUI.h"

namespace spades {

bool OpenPrivateTableWith(const PrivateChoice& choice) {
    DashboardUI* lobby = DashboardUI::Inst;
    if (!lobby) {
        Log::Warning("--private: the lobby is not up");
        return false;
    }
    lobby->OpenPrivateTable();
    PrivateUI* screen = PrivateUI::Inst;
    if (!screen) return false;  // the balance covers no table: the lobby's alert says so
    screen->Choose(choice.bet, choice.min, choice.max);
    if (choice.house) screen->SetHouseRules(*choice.house, false);
    return true;
}

}  // namespace spades
