#pragma once
// The platform services' part of the launch: the analytics manager (ready before GS
// starts, so the launch event is logged), the review and update managers, and GS's start
// steps that report usage, prepare the review and request the more-games list.
namespace spades {

class GS;

// Call right after LaunchGame, before the first frame.
void LaunchServices(GS& gs);

}  // namespace spades
