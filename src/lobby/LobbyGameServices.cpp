/*
 * Passes the lobby's requests to the LeaderboardManager and asks for sign-in through an alert
 * where one is needed. The manager is looked up on each call and not kept, and when there is none,
 * reporting and syncing quietly do nothing.
 */
#include "lobby/LobbyGameServices.h"

#include "app/engine/Engine.h"
#include "app/engine/Image.h"
#include "app/engine/SceneFind.h"
#include "player/GS.h"
#include "player/LeaderboardManager.h"
#include "table/screens/SpadesAlertUI.h"
#include "ui/Kit.h"

namespace spades::lobby_services {

using namespace kit;
using namespace kit::Palette;

namespace {
// May return null, so each caller checks the result before using it.
LeaderboardManager* Leaderboard(GS& gs) { return FindPersistent<LeaderboardManager>(gs.engine.Scenes()); }

constexpr Vec2 kLeaderboardButton{-560, -296};
constexpr float kLeaderboardButtonSize = 80;
}  // namespace

void FreshInstall(GS& gs, Node& lobbyRoot) {
    LeaderboardManager* manager = Leaderboard(gs);
    if (!manager || !manager->FreshInstall()) return;
    SpadesAlertUI& alert = SpadesAlertUI::Open(gs, lobbyRoot);
    alert.Init(kSignInOfferTitle, kSignInOfferMessage);
    alert.ShowSlots({kAlertSlotSignIn, kAlertSlotSignInCancel});
}

void WriteUpdateData(GS& gs) {
    if (LeaderboardManager* manager = Leaderboard(gs)) manager->WriteUpdateData();
}

void ReportChips(GS& gs, int64_t chip) {
    if (LeaderboardManager* manager = Leaderboard(gs)) manager->AuthenticateANDReport(chip);
}

// A missing manager is treated like a player not signed in: both get the alert.
void ShowLeaderboard(GS& gs, Node& lobbyRoot) {
    LeaderboardManager* manager = Leaderboard(gs);
    if (manager && manager->socialAuthenitcated()) {
        manager->AuthenticateANDShowLeaderboard();
        return;
    }
    SpadesAlertUI& alert = SpadesAlertUI::Open(gs, lobbyRoot);
    alert.Init(kLeaderboardTitle, kLeaderboardSignInMessage);
    alert.ShowSlots({kAlertSlotSignInOnly, kAlertSlotLater});
    // Runs later, after the sign-in, so it captures only gs and looks the manager up afresh
    // instead of holding the pointer from above.
    alert.afterSignIn = [&gs] {
        if (LeaderboardManager* signedIn = Leaderboard(gs)) signedIn->AuthenticateANDShowLeaderboard();
    };
}

Button& BuildLeaderboardButton(Node& parent, std::function<void(const std::string&)> onAction) {
    Button& b = IconButton(parent, "leaderboardBtn", "icon/trophy", "leaderboard", kLeaderboardButton,
                           kLeaderboardButtonSize, std::move(onAction));
    // The caption's position is derived from the button's, 50 below its centre, so moving
    // kLeaderboardButton moves both.
    Label(parent, "leaderboardLabel", "LEADERBOARD", {kLeaderboardButton.x, kLeaderboardButton.y - 50}, 15, kMuted,
          {.bold = true, .shadow = false});
    return b;
}

}  // namespace spades::lobby_services
