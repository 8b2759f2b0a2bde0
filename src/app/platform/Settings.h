#pragma once
// Build settings: the assets' settings.json, then the user's settings.json in the data
// folder, then command-line key=value overrides, each layer replacing the keys it names.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace spades {

// Setting names used across the game.
namespace SettingKey {
inline constexpr const char* kVersion = "version";
inline constexpr const char* kApplicationIdentifier = "applicationIdentifier";
inline constexpr const char* kInitialChip = "INITIALCHIP";
inline constexpr const char* kSupportMail = "supportMail";
inline constexpr const char* kNetworkReachability = "networkReachability";  // "auto", "on", "off"
inline constexpr const char* kUsageTrackingUrl = "usageTrackingUrl";
inline constexpr const char* kMoreGamesUrl = "moreGamesUrl";
inline constexpr const char* kMoreGamesKeyword = "moreGamesKeyword";
inline constexpr const char* kMoreGamesToken = "moreGamesToken";
inline constexpr const char* kMoreGamesClickUrl = "moreGamesClickUrl";
inline constexpr const char* kDeveloperPageUrl = "developerPageUrl";
inline constexpr const char* kStorePageUrl = "storePageUrl";  // the application identifier is appended
inline constexpr const char* kPushServiceId = "pushServiceId";
inline constexpr const char* kSignUpMethod = "signUpMethod";
inline constexpr const char* kLatestVersion = "latestVersion";  // the store's newest version text
inline constexpr const char* kWebPagesHost = "webPagesHost";
inline constexpr const char* kShareText = "shareText";
inline constexpr const char* kLeaderboardId = "leaderboardId";
inline constexpr const char* kTestMode = "testMode";
inline constexpr const char* kRobots = "robots";  // who plays the robot seats: "standard" or "expert"
// The local game services (app/platform/GameServices.h).
inline constexpr const char* kCloudFolder = "cloudFolder";
inline constexpr const char* kGameServicesInstalled = "gameServicesInstalled";
inline constexpr const char* kGameServicesReachable = "gameServicesReachable";
inline constexpr const char* kGameServicesCancelSignIn = "gameServicesCancelSignIn";
inline constexpr const char* kGameServicesPlayerName = "gameServicesPlayerName";
inline constexpr const char* kSaveGameName = "saveGameName";
// The player's comforts at the table; the settings screen keeps them in the user's file.
inline constexpr const char* kAnimationSpeed = "animationSpeed";  // "normal", "fast", "fastest"
inline constexpr const char* kDeckStyle = "deckStyle";            // "standard", "fourColour"
inline constexpr const char* kLargeIndex = "largeIndex";
inline constexpr const char* kShowBags = "showBags";
}  // namespace SettingKey

// The folder holding the shipped assets: SetAssetDir(), else $SPADES_ASSET_DIR, else
// <exe>/../share/spades/assets when present, else the source tree's assets folder.
std::string AssetDir();
void SetAssetDir(std::string dir);
std::string AssetPath(std::string_view name);

class Settings {
public:
    // The built-in values, used for any key no file provides.
    Settings();

    // Loads one layer; a missing file is skipped quietly when optional, a garbled one
    // is skipped with a log line. Returns whether the layer was applied.
    // Only a regular file of at most kMaxFileBytes, nested at most kMaxDepth deep, is read.
    bool LoadFile(const std::string& path, bool optional);
    // One layer from text; `origin` names it in log lines.
    bool LoadText(std::string_view text, const std::string& origin);
    static constexpr size_t kMaxFileBytes = 1 << 20;
    static constexpr int kMaxDepth = 64;
    // "key=value": the value takes the type of the setting it replaces (text stays text),
    // a new key is read as JSON when it parses, else as text. Returns false for a line
    // without '=' or an empty key (logged).
    bool ApplyOverride(std::string_view line);
    void ApplyOverrides(const std::vector<std::string>& lines);

    // Typed reads; a value of another type logs a warning and gives the default.
    std::string GetString(std::string_view key, std::string_view def = {}) const;
    int64_t GetInt(std::string_view key, int64_t def = 0) const;
    double GetDouble(std::string_view key, double def = 0) const;
    bool GetBool(std::string_view key, bool def = false) const;
    bool Has(std::string_view key) const;
    void Set(std::string_view key, nlohmann::json value);

    const nlohmann::json& values() const { return values_; }

    // A choice the player made in the game: set for this run and written into the user's
    // settings file (the middle layer, so --set still wins). The file is replaced whole
    // through a temporary file; one that is not a JSON object (or nests too deep) is kept
    // aside and a new file holds the choice; one that cannot be read (a FIFO) is left alone
    // and false is returned. Both are logged.
    bool SetAndKeep(const std::string& userFile, std::string_view key, nlohmann::json value);

    // The three layers in order: assets/settings.json, <dataFolder>/settings.json, overrides.
    static Settings LoadLayers(const std::string& dataFolder, const std::vector<std::string>& overrides);

private:
    // The one reader of a layer's text: nullopt (logged) unless it is an object nested at
    // most kMaxDepth deep.
    static std::optional<nlohmann::json> ParseLayer(std::string_view text, const std::string& origin);
    const nlohmann::json* Find(std::string_view key) const;
    nlohmann::json values_;
};

}  // namespace spades
