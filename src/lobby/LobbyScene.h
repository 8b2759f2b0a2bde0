#pragma once
// The lobby's part of the run: the scene "Dashboard" and the timer bonus that lives for
// the whole run.
namespace spades {

class GS;
class SceneManager;
class TimerController;

// "Dashboard": the lobby and its busy overlay (in front of everything). Replaces the
// stand-in the player's scenes register.
void RegisterDashboardScene(SceneManager& scenes, GS& gs);

// The timer bonus, added to the persistent scene after GS so it starts after GS.
TimerController& AddTimerController(GS& gs);

// Both, for the game's start: call right after LaunchGame.
void LaunchLobby(GS& gs);

}  // namespace spades
