#include "table/screens/TableGS.h"

#include "player/GS.h"

namespace spades {

int32_t& TapCount(GS& gs) { return gs._Count; }
PrefsStore& TablePrefs(GS& gs) { return gs.prefs; }
void ShowTableToast(GS&, const std::string&, int) {}
void PlayTableSfx(GS&, int) {}
bool TableSoundOn(GS&) { return false; }
void TableVibrate(GS&) {}
void PlayCardClip(GS&, int) {}
void TablePreloader(GS&, bool) {}
std::string UserPictureKey(GS&) { return "profile/default"; }
std::vector<std::string> AvatarKeys(GS&) {
    std::vector<std::string> keys;
    for (int i = 0; i < 12; ++i) keys.push_back("avatar/" + std::to_string(i));
    return keys;
}
void AddTableRobots(GS&) {}

}  // namespace spades
