#pragma once
// The platform's game services: a player account, leaderboards and saved games. Every
// result arrives later, on the frame loop, as a callback.
//
// LocalGameServices keeps all of it as files in a "cloud" folder (the setting
// "cloudFolder"; empty means a folder beside the data folder), so a second install that
// points at the same folder sees the same account, scores and saved games:
//   account.json                 the signed-in player's id and display name
//   leaderboards/ID.json         each player's best score on that board
//   saves/NAME.bin, NAME.json    a saved game's bytes and metadata (played time, description)
//   saves/NAME~OTHER.bin/.json   a conflicting version written elsewhere; opening resolves it
// Settings make every path reachable: "gameServicesInstalled", "gameServicesReachable"
// (false: sign-in and saved games fail as offline), "gameServicesCancelSignIn" (the user
// cancels the sign-in screen), "gameServicesPlayerName" (answers the name question without
// the screen, for headless runs).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/engine/Node.h"
#include "app/engine/Task.h"
#include "app/platform/Settings.h"

namespace spades {

class AppFolders;
class Engine;
class Settings;

enum class SavedGameRequestStatus { Success, TimeoutError, InternalError, AuthenticationError, BadInputError };
enum class DataSource { ReadCacheOrNetwork, ReadNetworkOnly };
enum class ConflictResolutionStrategy { UseLongestPlaytime, UseMostRecentlySaved };

struct SavedGameMetadata {
    std::string name;
    bool isOpen = false;
    int64_t totalTimePlayedMillis = 0;
    std::string description;
    int64_t lastModifiedMillis = 0;
};

struct SavedGameMetadataUpdate {
    int64_t playedTimeMillis = 0;
    std::string description;
};

struct LeaderboardEntry {
    std::string playerId;
    std::string displayName;
    int64_t score = 0;
};

class GameServices {
public:
    virtual ~GameServices() = default;

    // Configure with saved games enabled, initialise, become the player-account service.
    virtual void Activate(bool savedGames) = 0;
    // The platform's game-services app is on the device.
    virtual bool IsInstalled() const = 0;
    virtual bool IsAuthenticated() const = 0;
    virtual void Authenticate(std::function<void(bool success)> done) = 0;
    virtual void ReportScore(int64_t score, const std::string& leaderboardId, std::function<void(bool)> done) = 0;
    virtual void ShowLeaderboardUI(const std::string& leaderboardId) = 0;
    // The picture the board shows on the player's own row (a sprite key).
    virtual void SetPlayerPicture(std::string sprite) = 0;
    virtual void OpenWithAutomaticConflictResolution(
        const std::string& name, DataSource source, ConflictResolutionStrategy strategy,
        std::function<void(SavedGameRequestStatus, SavedGameMetadata)> done) = 0;
    virtual void ReadBinaryData(const SavedGameMetadata& game,
                                std::function<void(SavedGameRequestStatus, std::vector<uint8_t>)> done) = 0;
    virtual void CommitUpdate(const SavedGameMetadata& game, const SavedGameMetadataUpdate& update,
                              std::vector<uint8_t> bytes,
                              std::function<void(SavedGameRequestStatus, SavedGameMetadata)> done) = 0;
};

namespace GameServicesSetting {
inline constexpr const char* kCloudFolder = SettingKey::kCloudFolder;
inline constexpr const char* kInstalled = SettingKey::kGameServicesInstalled;
inline constexpr const char* kReachable = SettingKey::kGameServicesReachable;
inline constexpr const char* kCancelSignIn = SettingKey::kGameServicesCancelSignIn;
inline constexpr const char* kPlayerName = SettingKey::kGameServicesPlayerName;
}  // namespace GameServicesSetting

// The screens the local services show: the name question and the board. They are drawn
// with the widget kit above this layer (ui/PlatformScreens.h); the services keep their
// lifetime (the popup stack, closing them).
class GameServicesScreens {
public:
    struct BoardRow {
        std::size_t place = 0;  // 1 for the best
        std::string name;
        int64_t score = 0;
        bool mine = false;
        std::string picture;  // a sprite key; empty: the default picture
    };
    virtual ~GameServicesScreens() = default;
    // Buttons "signin" and "cancel" under "panel"; the field shows what is typed.
    virtual Node& ShowSignIn(std::function<void()> confirm, std::function<void()> cancel) = 0;
    virtual void ShowTypedName(Node& signIn, const std::string& typed) = 0;
    // "panel/rank" holds `summary`; button "close" under "panel".
    virtual Node& ShowLeaderboard(const std::string& summary, const std::vector<BoardRow>& rows,
                                  std::function<void()> close) = 0;
};

// The cloud folder when the setting is empty: "<data folder>-cloud" beside the data folder.
std::string DefaultCloudFolder(const std::string& dataFolder);
// Saved game and leaderboard names become file names: letters, digits, '-' and '_' only.
bool IsSafeServiceName(const std::string& name);

class LocalGameServices final : public GameServices {
public:
    LocalGameServices(Engine& engine, const Settings& settings, AppFolders& folders, GameServicesScreens& screens);
    ~LocalGameServices() override;
    LocalGameServices(const LocalGameServices&) = delete;
    LocalGameServices& operator=(const LocalGameServices&) = delete;

    void Activate(bool savedGames) override;
    bool IsInstalled() const override;
    bool IsAuthenticated() const override { return authenticated_; }
    void Authenticate(std::function<void(bool success)> done) override;
    void ReportScore(int64_t score, const std::string& leaderboardId, std::function<void(bool)> done) override;
    void ShowLeaderboardUI(const std::string& leaderboardId) override;
    void SetPlayerPicture(std::string sprite) override { playerPicture_ = std::move(sprite); }
    void OpenWithAutomaticConflictResolution(
        const std::string& name, DataSource source, ConflictResolutionStrategy strategy,
        std::function<void(SavedGameRequestStatus, SavedGameMetadata)> done) override;
    void ReadBinaryData(const SavedGameMetadata& game,
                        std::function<void(SavedGameRequestStatus, std::vector<uint8_t>)> done) override;
    void CommitUpdate(const SavedGameMetadata& game, const SavedGameMetadataUpdate& update, std::vector<uint8_t> bytes,
                      std::function<void(SavedGameRequestStatus, SavedGameMetadata)> done) override;

    std::string CloudFolder() const;
    // The board as stored, best first (the leaderboard screen shows it).
    std::vector<LeaderboardEntry> Scores(const std::string& leaderboardId) const;
    const std::string& PlayerId() const { return playerId_; }
    const std::string& DisplayName() const { return displayName_; }

    // The screens, while one is showing (tests and the autopilot press their buttons).
    Node* SignInScreen() const { return signIn_.Get(); }
    Node* LeaderboardScreen() const { return board_.Get(); }
    // The name question's answers, as its buttons give them.
    void ConfirmSignIn(const std::string& name);
    void CancelSignIn();

    static constexpr std::size_t kMaxNameLength = 24;
    static constexpr std::size_t kMaxSavedGameBytes = 4 << 20;
    static constexpr std::size_t kBoardRows = 8;
    // A board file keeps the best rows, and the player's own row wherever it ranks, so it
    // never grows past what its reader takes (a few hundred KB written compact).
    static constexpr std::size_t kBoardKeptRows = 2000;
    static constexpr std::size_t kMaxBoardBytes = 8 << 20;

private:
    bool Reachable() const;
    void Post(std::function<void()> fn);
    void Finish(bool success);
    // nullopt when the board file is there but cannot be read (missing reads as empty).
    std::optional<std::vector<LeaderboardEntry>> ReadBoard(const std::string& leaderboardId) const;
    std::optional<SavedGameMetadata> ReadMeta(const std::string& jsonPath, const std::string& name) const;
    void ShowSignInScreen();
    void EditName(const std::string& typed);

    Engine& engine_;
    const Settings& settings_;
    AppFolders& folders_;
    GameServicesScreens& screens_;
    NodeRef<Node> signIn_, board_;
    std::string typedName_;
    std::string playerPicture_;  // empty: the default picture
    bool activated_ = false;
    bool authenticated_ = false;
    bool signInPending_ = false;
    std::string playerId_, displayName_;
    std::vector<std::function<void(bool)>> waitingSignIn_;
    std::vector<std::function<void()>> posted_;
    TaskHandle poller_;
};

}  // namespace spades
