#include "table/screens/ResultGS.h"

#include "player/GS.h"
#include "table/screens/TableSetup.h"

namespace spades {

namespace {
constexpr int kTableClothCount = 4;  // felt/0 .. felt/3
}

TableInfo& ResultTable(GS& gs) { return gs._tableInfo; }
std::vector<TablePlayerUIInfo>& ResultSeats(GS& gs) { return gs._playersUIInfo; }
PlayersData& ResultProfile(GS& gs) { return gs.myProfile; }

int32_t& ResultTableIndex(GS& gs) { return gs.TableIndex; }
int ResultTableSpriteCount(GS&) { return kTableClothCount; }
std::string ResultTableSprite(GS&, int index) { return "felt/" + std::to_string(index); }

void ResultLoadScene(GS& gs, const std::string& sceneName) { gs.LoadNextScene(sceneName); }
void ResultPlayAgain(GS& gs, int betIndex, std::vector<TablePlayerUIInfo> seats) {
    LoadGameWithExistingTableInfo(gs, betIndex, std::move(seats));
}

bool ResultInternetAvail(GS& gs) { return gs.internetAvail; }
void ResultAuthenticate(GS& gs) { gs.AuthenticateGPG(); }
void ResultDeclineSignIn(GS& gs) {
    gs.prefs.SetInt("playgames", 0);
    gs.prefs.Save();
}

}  // namespace spades
