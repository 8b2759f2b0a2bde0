#pragma once
// The lobby's side of the game services: the sign-in offer at the run's first lobby, the
// cloud sync at later ones, the chip balance reported with every header refresh, and the
// leaderboard button with its sign-in alert.
#include <cstdint>
#include <functional>
#include <string>

namespace spades {

class Button;
class GS;
class Node;

namespace lobby_services {

// The first lobby of a run: the offer's alert over `lobbyRoot` on a fresh install.
void FreshInstall(GS& gs, Node& lobbyRoot);
// Every later lobby start.
void WriteUpdateData(GS& gs);
void ReportChips(GS& gs, int64_t chip);
// The "leaderboard" command: the board when signed in, else the sign-in alert.
void ShowLeaderboard(GS& gs, Node& lobbyRoot);
// The round button bottom left that sends "leaderboard".
Button& BuildLeaderboardButton(Node& parent, std::function<void(const std::string&)> onAction);

}  // namespace lobby_services
}  // namespace spades
