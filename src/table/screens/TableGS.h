#pragma once
// The few things the table asks of the global state, behind one narrow door so the
// table's code reads the same whatever shape GS gives them.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace spades {

class GS;
class PrefsStore;

// GS._Count: single taps during the user's turns since the user's last played card.
int32_t& TapCount(GS& gs);
PrefsStore& TablePrefs(GS& gs);
void ShowTableToast(GS& gs, const std::string& text, int durationCode);
void PlayTableSfx(GS& gs, int id);
bool TableSoundOn(GS& gs);
void TableVibrate(GS& gs);
// The deal sound (0) and the throw sound (1) a card view carries.
void PlayCardClip(GS& gs, int clip);
void TablePreloader(GS& gs, bool on);

}  // namespace spades

namespace spades {
// The user's picture as a sprite key, the avatars' keys, and growing the robot roster.
std::string UserPictureKey(GS& gs);
std::vector<std::string> AvatarKeys(GS& gs);
void AddTableRobots(GS& gs);
}  // namespace spades
