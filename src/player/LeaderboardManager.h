#pragma once
// LeaderboardManager: every call to the game services. Sign-in, the cloud saved game
// (read, keep the profile with more games played, write back) and the chip balance
// reported to the leaderboard. Lives in the persistent scene for the whole run; the
// lobby triggers it.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "app/engine/Scene.h"
#include "app/platform/GameServices.h"
#include "core/Records.h"

namespace spades {

class GS;

namespace PrefKey {
inline constexpr const char* kPlayGames = "playgames";
inline constexpr const char* kGplusCount = "GplusCount";
}  // namespace PrefKey

inline constexpr const char* kDefaultSaveGame = "SpadeTarvelin";
inline constexpr const char* kSignInOfferTitle = "Google play SignIn";
inline constexpr const char* kSignInOfferMessage =
    "Sign in with your Google play games account to safeguard your progress of game data.";
inline constexpr const char* kServicesMissingToast = "Google play games required for save your game progress and data.";
inline constexpr const char* kSignInFailedToast = "Google play games not authenticate.";
inline constexpr const char* kRestoredToast = "Congratulations!, Your previous game information restored";
inline constexpr const char* kLeaderboardTitle = "Leaderboard";
inline constexpr const char* kLeaderboardSignInMessage =
    "Please sign in with google play services for access leaderboard.";
inline constexpr int kServicesMissingToastEvery = 5;

class LeaderboardManager final : public SceneObject {
public:
    static LeaderboardManager* Inst;

    // The creation step: Inst, the leaderboard identifier and the saved game's name.
    explicit LeaderboardManager(GS& gs);
    ~LeaderboardManager() override;
    LeaderboardManager(const LeaderboardManager&) = delete;
    LeaderboardManager& operator=(const LeaderboardManager&) = delete;

    // The start step: the services activated with saved games, GS's sign-in hook set.
    void Start() override;

    bool socialAuthenitcated() const;
    // `signedIn` runs after a successful sign-in.
    void AuthenticateGplusService(std::function<void()> signedIn = {});
    // The lobby's later starts: a sync when signed in.
    void WriteUpdateData();
    // The sync: open, read, keep the profile with more games, write back.
    void WriteUpdatedScore();
    void ReadSavedGame(const std::string& filename,
                       std::function<void(SavedGameRequestStatus, SavedGameMetadata)> callback);
    void WriteSavedGame(const SavedGameMetadata& game, std::vector<uint8_t> savedData,
                        std::function<void(SavedGameRequestStatus, SavedGameMetadata)> callback);
    static std::vector<uint8_t> SerializeObject(const SAVEDATA& data);
    // False (with the reason in `error`) when the bytes are not a saved game.
    static bool DeserializeObject(std::span<const uint8_t> bytes, SAVEDATA& data, std::string& error);
    void UpdateDetails();
    void AuthenticateANDReport(int64_t score);
    // Reports the current balance, then shows the board.
    void AuthenticateANDShowLeaderboard();

    // The sign-in offer at the lobby's first start. True when the lobby is to show the
    // offer's alert (a fresh install with the game services); every other case is done here.
    bool FreshInstall();

    // The played time a commit records: the minutes part (0..59) of the opened time, plus one.
    static int64_t CommittedPlayedMillis(int64_t openedMillis);
    // "Saved at: " and the local date and time.
    std::string SavedDescription() const;

    std::string saveGame;
    std::string leaderBoardID;
    // No save had happened when the run began (no "sound" key): a fresh install. Taken at
    // creation, so that saves made before the first lobby do not hide the first launch.
    bool noSaveAtLaunch = false;
    SAVEDATA savedCloudDetail;

private:
    GameServices& services() const;

    GS& gs_;
    // Callbacks from the services check it: the manager may be gone when one arrives.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace spades
