#pragma once
// The autopilot's steps for the reward screens: the consent form, a rewarded video (watched
// to its end, then closed), the daily wheel (spin, collect, continue), and, when the setting
// autoplayVideos is on, free chips once per lobby visit. They press the real buttons
// through the pointer, like the rest of the autopilot.
namespace spades {

class GS;

void RegisterRewardsAutoplay(GS& gs);

}  // namespace spades
