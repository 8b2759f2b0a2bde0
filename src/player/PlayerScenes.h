#pragma once
// The start of a run: GS and the managers in the persistent scene, the scenes this folder
// builds, the splash.
namespace spades {

class Engine;
class GS;
class SceneManager;
struct Platform;
struct GameArt;

inline constexpr const char* kSplashScene = "Splash";
inline constexpr const char* kDashboardScene = "Dashboard";

// "Splash": the splash panel and its busy overlay. "Dashboard", unless one is already
// registered: a root with its busy overlay, until the lobby registers its own.
void RegisterPlayerScenes(SceneManager& scenes, GS& gs);

// The launch order: GS's creation step, the level and quest managers, the game services' manager, the scenes
// registered, the splash built. The start steps of GS and then of the managers, and the
// splash routine follow on the first frame, in that order.
GS& LaunchGame(Engine& engine, Platform& platform);

}  // namespace spades
