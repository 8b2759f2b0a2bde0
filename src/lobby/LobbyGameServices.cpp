#include "lobby/LobbyGameServices.h"

#include "app/engine/Engine.h"
#include "app/engine/Image.h"
#include "player/GS.h"
#include "player/LeaderboardManager.h"
#include "table/screens/SpadesAlertUI.h"
#include "ui/Kit.h"

namespace spades::lobby_services {

using namespace kit;
using namespace kit::Palette;

namespace {
constexpr Vec2 kLeaderboardButton{-560, -296};
constexpr float kLeaderboardButtonSize = 80;
}  // namespace

void FreshInstall(GS& gs, Node& lobbyRoot) {
    LeaderboardManager* manager = LeaderboardManager::Inst;
    if (!manager || !manager->FreshInstall()) return;
    SpadesAlertUI& alert = SpadesAlertUI::Open(gs, lobbyRoot);
    alert.Init(kSignInOfferTitle, kSignInOfferMessage);
    alert.ShowSlots({kAlertSlotSignIn, kAlertSlotSignInCancel});
}

void WriteUpdateData() {
    if (LeaderboardManager* manager = LeaderboardManager::Inst) manager->WriteUpdateData();
}

void ReportChips(int64_t chip) {
    if (LeaderboardManager* manager = LeaderboardManager::Inst) manager->AuthenticateANDReport(chip);
}

void ShowLeaderboard(GS& gs, Node& lobbyRoot) {
    LeaderboardManager* manager = LeaderboardManager::Inst;
    if (manager && manager->socialAuthenitcated()) {
        manager->AuthenticateANDShowLeaderboard();
        return;
    }
    SpadesAlertUI& alert = SpadesAlertUI::Open(gs, lobbyRoot);
    alert.Init(kLeaderboardTitle, kLeaderboardSignInMessage);
    alert.ShowSlots({kAlertSlotSignInOnly, kAlertSlotLater});
    alert.afterSignIn = [] {
        if (LeaderboardManager* signedIn = LeaderboardManager::Inst) signedIn->AuthenticateANDShowLeaderboard();
    };
}

Button& BuildLeaderboardButton(Node& parent, std::function<void(const std::string&)> onAction) {
    Button& b = IconButton(parent, "leaderboardBtn", "icon/trophy", "leaderboard", kLeaderboardButton,
                           kLeaderboardButtonSize, std::move(onAction));
    Label(parent, "leaderboardLabel", "LEADERBOARD", {kLeaderboardButton.x, kLeaderboardButton.y - 50}, 15, kMuted,
          {.bold = true, .shadow = false});
    return b;
}

}  // namespace spades::lobby_services
