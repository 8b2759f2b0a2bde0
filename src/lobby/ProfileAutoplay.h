#pragma once
// The autopilot's steps for the profile: when the setting autoplayBuyAvatar is on, it opens
// the profile from the lobby header, the avatar store from the profile, buys the first
// avatar sold for chips that the balance covers (once per run), and closes the profile.
// Like the rest of the autopilot it presses the real buttons through the pointer.
namespace spades {

class GS;

void RegisterProfileAutoplay(GS& gs);

}  // namespace spades
