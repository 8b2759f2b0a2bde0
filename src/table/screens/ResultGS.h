#pragma once
// What the scorecard, the result, the table menu and the alert ask of the global state,
// behind one narrow door (the table's own door is TableGS.h).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/Records.h"

namespace spades {

class GS;

TableInfo& ResultTable(GS& gs);
std::vector<TablePlayerUIInfo>& ResultSeats(GS& gs);
PlayersData& ResultProfile(GS& gs);

// Table cloths: the one in use, how many there are, the sprite of one.
int32_t& ResultTableIndex(GS& gs);
int ResultTableSpriteCount(GS& gs);
std::string ResultTableSprite(GS& gs, int index);

void ResultLoadScene(GS& gs, const std::string& sceneName);
// A new game at the same table with the same seats.
void ResultPlayAgain(GS& gs, int betIndex, std::vector<TablePlayerUIInfo> seats);

bool ResultInternetAvail(GS& gs);
// Game-services sign-in (GS.AuthenticateGPG); the game services connect it.
void ResultAuthenticate(GS& gs);
void SetResultSignIn(std::function<void(GS&)> signIn);
// The user declined game-services sign-in: "playgames" = 0, store saved.
void ResultDeclineSignIn(GS& gs);

}  // namespace spades
