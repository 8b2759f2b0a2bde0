/*
 * Forwards the result screens' requests to GS, so callers need only its forward declaration. The
 * sign-in handler is the one piece of state kept here.
 */
#include "table/screens/ResultGS.h"

#include "app/platform/PrefsStore.h"
#include "core/Log.h"
#include "player/GS.h"
#include "table/screens/TableSetup.h"

namespace spades {

namespace {
// A function-local static is built on first use, so a handler can be installed at any point during
// start-up.
std::function<void(GS&)>& SignInHandler() {
    static std::function<void(GS&)> handler;
    return handler;
}
}  // namespace

void SetResultSignIn(std::function<void(GS&)> signIn) { SignInHandler() = std::move(signIn); }

// These return references into GS, so a write through them changes the global state directly.
TableInfo& ResultTable(GS& gs) { return gs._tableInfo; }
std::vector<TablePlayerUIInfo>& ResultSeats(GS& gs) { return gs._playersUIInfo; }
PlayersData& ResultProfile(GS& gs) { return gs.myProfile; }

int32_t& ResultTableIndex(GS& gs) { return gs.TableIndex; }
int ResultTableSpriteCount(GS& gs) { return int(gs.TableSprites.size()); }
std::string ResultTableSprite(GS& gs, int index) {
    // With three sprites, both -1 and 3 give "felt/0", as does any index into an empty list.
    if (index < 0 || size_t(index) >= gs.TableSprites.size()) return "felt/0";
    return gs.TableSprites[size_t(index)];
}

void ResultLoadScene(GS& gs, const std::string& sceneName) { gs.LoadNextScene(sceneName); }
void ResultPlayAgain(GS& gs, int betIndex, std::vector<TablePlayerUIInfo> seats) {
    LoadGameWithExistingTableInfo(gs, betIndex, std::move(seats));
}

bool ResultInternetAvail(GS& gs) { return gs.internetAvail; }
void ResultAuthenticate(GS& gs) {
    if (SignInHandler())
        SignInHandler()(gs);
    else
        Log::Warning("sign-in asked for, but no game services are connected");
}
void ResultDeclineSignIn(GS& gs) {
    gs.prefs.SetInt("playgames", 0);
    gs.prefs.Save();
}

}  // namespace spades
