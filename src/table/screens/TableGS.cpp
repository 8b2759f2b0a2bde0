/*
 * Forwards the table's requests to GS, its sound platform and the preloader, adding only the
 * checks for settings and for objects that may be absent.
 */
#include "table/screens/TableGS.h"

#include "app/platform/Media.h"
#include "app/platform/Preloader.h"
#include "player/GS.h"

namespace spades {

// Returns a reference, so callers change the counter in GS itself.
int32_t& TapCount(GS& gs) { return gs._Count; }
PrefsStore& TablePrefs(GS& gs) { return gs.prefs; }
void ShowTableToast(GS& gs, const std::string& text, int durationCode) { gs.ShowToastMsg(text, durationCode); }
void PlayTableSfx(GS& gs, int id) { gs.PlaySFX(id); }
bool TableSoundOn(GS& gs) { return gs.isSoundOn; }
void TableVibrate(GS& gs) {
    if (gs.isVibrateOn) gs.Vibrate();
}
// Clip 0 is the deal sound and any other value the throw. Silent when sound is off or the platform
// has none.
void PlayCardClip(GS& gs, int clip) {
    if (gs.isSoundOn && gs.platform.sound) gs.platform.sound->Play(clip == 0 ? SoundClip::kDeal : SoundClip::kCardThrow);
}
void TablePreloader(GS&, bool on) {
    if (Preloader::Inst) Preloader::Inst->PreloaderOnOff(on);
}
std::string UserPictureKey(GS& gs) {
    return gs.userProfileSprite.empty() ? gs.defaultProfile : gs.userProfileSprite;
}
std::vector<std::string> AvatarKeys(GS& gs) { return gs.AvatarList; }
void AddTableRobots(GS& gs) { gs.AddRobot(gs.myProfile); }

}  // namespace spades
