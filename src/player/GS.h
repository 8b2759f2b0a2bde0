#pragma once
// GS: the one global-state object. Created with the splash scene, it lives in the
// persistent scene for the whole run: it loads and saves the local profile, holds the
// deck, the table record, the robot roster and the fixed tables, and offers the small
// helpers every screen uses (sounds, toasts, dialogs, the touch lock, popup movements).
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/engine/Node.h"
#include "app/engine/Scene.h"
#include "app/platform/Platform.h"
#include "app/platform/Store.h"
#include "app/platform/WebClient.h"
#include "core/Cards.h"
#include "core/Color.h"
#include "core/Config.h"
#include "core/Records.h"
#include "player/AvatarData.h"
#include "player/CardTapEvent.h"
#include "player/ScreenOpeners.h"
#include "player/Wallet.h"
#include "rules/ExpertRobot.h"
#include "rules/RuleSet.h"

#include <nlohmann/json_fwd.hpp>

namespace spades {

class AdsManager;
class LevelQuestManagers;
class Engine;
class PrefsStore;
class DeviceFacts;
struct SavedTable;

// Preference keys written and read here.
namespace PrefKey {
inline constexpr const char* kSound = "sound";
inline constexpr const char* kVibrate = "vibrate";
inline constexpr const char* kIsNew = "isNew";
inline constexpr const char* kMyProfile = "myProfile";
inline constexpr const char* kUserId = "userId";
inline constexpr const char* kUsername = "username";
inline constexpr const char* kProfileUrl = "profileUrl";
inline constexpr const char* kChip = "chip";
inline constexpr const char* kHighestChip = "highestChip";
inline constexpr const char* kCurrentLevel = "currentLevel";
inline constexpr const char* kCurrentLevelChips = "CurrentLevelChips";
inline constexpr const char* kIsUpdatedLevelLogic = "isUpdatedLevelLogic";
inline constexpr const char* kVersion = "version";
inline constexpr const char* kTableIndex = "TableIndex";
inline constexpr const char* kIsQuickFirstTime = "isQuickFirstTime";
inline constexpr const char* kAvatarData = "Avatar68Data";
inline constexpr const char* kDailyBonusDay = "dailyBonusDay";  // 0 to kDailyBonusDays - 1
inline constexpr const char* kLocation = "location";
// The ten Statistics counters, in field order, each under its own name.
inline constexpr std::array<const char*, 10> kStatistics = {"partnerGamePlay",       "partnerGameWon",
                                                            "partnerGameNil",        "partnerGameBlindNil",
                                                            "partnerGameNilSuccess", "partnerGameBlindNilSuccess",
                                                            "soloGamePlay",          "soloGameWon",
                                                            "soloGameNil",           "soloGameNilSuccess"};
}  // namespace PrefKey

// One entry of the maker's more-games list.
struct MoreGames {
    std::string Appname;
    std::string AppIconUrl;
    std::string AppUrl;
    std::string keyword;
    std::string bundleName;  // the identifier after the link's one "=", else empty
};

// The tracking service's answer to a count query.
struct queryCountResponse {
    int64_t count = 0;
    std::optional<std::string> location;
};
// The daily bonus cycles through a week.
inline constexpr int32_t kDailyBonusDays = 7;

// The build's pictures, by sprite key.
struct GameArt {
    std::vector<std::string> AvatarList;    // index = avatar id
    std::vector<std::string> TableSprites;  // table cloths
    std::string gameIcon = "icon/game";
    std::string defaultProfile = "profile/default";

    // The generated art: avatar/0..11 and felt/0..3.
    static GameArt Generated();
};

class GS final : public SceneObject {
public:
    static GS* Inst;

    // The creation step. `engine` and every adapter of `platform` must outlive GS.
    GS(Engine& engine, Platform& platform, GameArt art = GameArt::Generated());
    ~GS() override;
    GS(const GS&) = delete;
    GS& operator=(const GS&) = delete;

    // The start step: runs once, on the first frame (or when a test calls it).
    void Start() override;

    // --- the local profile
    void LoadData();
    PlayerInfo LoadPlayerInfo();
    Statistics LoadStatistics();
    void LoadAvatarList();
    void updateLocalProfile();
    // The whole profile (and what stageWithProfile adds) in one flush of the store, through
    // the wallet: called while a wallet change is open, it waits for that change's commit.
    void SaveData();
    // Writes the profile's keys (and what stageWithProfile adds) without flushing; the
    // wallet's commit calls it.
    void StageProfile();
    void SavePlayerInfo();
    void SaveStatistics();
    void OnApplicationPause(bool isPause);
    void OnApplicationQuit();

    // --- robots and the deck
    void AddRobot(PlayersData& _data);
    void InitCards() { spades::InitCards(OriginalCard); }
    static constexpr int kRobotsPerBatch = 45;
    // A drawn robot balance rounded up to a whole thousand.
    static int64_t RobotChips(int64_t drawn);
    // The "robots" setting: standard (the default) or expert; anything else is standard, logged.
    RobotKind RobotsSetting() const;

    // --- scenes
    void LoadNextScene(const std::string& name);

    // --- shared helpers
    static std::string FormatNumber(int64_t num);
    static Color HexToColor(std::string_view text);
    static std::string FilterTxt(std::string_view text);
    static std::vector<Vec2> AddCurve(std::span<const Vec2> controlPoints, int n);
    static Vec2 CalculateBezierPoint(float t, Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3);
    static std::string getStringifyURl(std::string_view address);

    void PlaySFX(int id);
    // The card views' own voice (deal and throw sounds); it never cuts a PlaySFX effect.
    void PlayCardSFX(int id);
    // The short vibration of the user's turn, when vibration is on: the table's own shake
    // (onVibrate), and a game controller's rumble when one is connected, else the device's.
    void Vibrate();
    std::function<void()> onVibrate;
    // The settings screen changed a comfort of the table (speed, bags on screen); the open
    // table takes it at once.
    std::function<void()> onTableComfortsChanged;
    static constexpr float kRumbleStrength = 0.6f;
    static constexpr int kRumbleMillis = 150;
    // The half-second input lock: touchEnable true means input is blocked.
    void TouchDisable();
    void ReEnable();
    void OnDialogInfo(std::string_view title, std::string_view message, std::string_view buttonText,
                      std::function<void()> action);
    void ShowToastMsg(std::string_view text, int durationCode);
    // The application's version text ("0" without device facts).
    std::string VersionText() const;

    // --- the table's card views
    // OnCardTap carries the name of the card just touched; CardTap raises it.
    CardTapEvent OnCardTap;
    void CardTap(const std::string& name) { OnCardTap.Raise(name); }

    // --- the store page of the game
    // Opens the store page (DirectRateApp); with no application identifier logs "Rate Error:
    // attempting to rate nothing!" and opens nothing (the player is told it cannot open).
    void RateApp();
    std::string ApplicationIdentifier() const;
    // --- analytics: every event goes through here (the analytics manager plugs in; without
    // it events go straight to the platform's sink). `obj` null or an object.
    void CustomeEvents(std::string_view ename, const nlohmann::ordered_json* obj = nullptr);
    std::function<void(std::string_view ename, const nlohmann::ordered_json* obj)> onCustomeEvent;

    // --- usage tracking: one report raises each named counter of today's record by one.
    // A routine owned by GS; several may run at once; failures only reach the log. The
    // values are URL-escaped, so a location the service sends cannot add query parameters.
    void submitTrackingQuery(std::vector<std::string> BodyParams);
    // The service's base address (setting usageTrackingUrl + "spades"); empty means off.
    std::string TrackingBase() const;
    static std::optional<queryCountResponse> ParseCountResponse(std::string_view text);
    size_t TrackingReportsRunning() const;
    static constexpr double kTrackingConnectTimeout = 5, kTrackingTimeout = 10;
    double trackingTimeout = kTrackingTimeout;

    // --- more games: fetched once at start, shown by the lobby's "moregame" command.
    void moreGameURL();
    void DataSendToServer(const WebFields& form);
    // Turns a reply into _moreGames; leaves it unchanged for anything but a list.
    // At most kMaxMoreGames entries are kept.
    void MoreGameDataSplit(const nlohmann::json* value);
    static constexpr size_t kMaxMoreGames = 24;
    static std::string StripPre(std::string text);
    // The lobby's "moregame" command: the list over the lobby, or the maker's store page
    // while the list is empty.
    void ShowMoreGame();
    // Creates the more-games screen over the lobby (the lobby plugs it in).
    std::function<void()> openMoreGameUI;
    // Creates the rating screen over `over` (the lobby plugs it in; the settings offer it).
    std::function<void(Node& over)> openRateUs;
    bool MoreGamesPending() const { return moreGamesCall_.Pending(); }
    // The store's page for a store link ("market://details?id=x" -> its web page).
    static std::string StoreLinkAsWebPage(std::string_view link);
    // Opens an address outside the game (store links as their web pages); false when refused.
    // False, with a log line and kCannotOpenPageText in a toast, when the page cannot open.
    bool OpenAddress(std::string_view address);
    static constexpr const char* kCannotOpenPageText = "The page could not be opened on this computer.";
    // This game's page in the store.
    std::string StorePageUrl() const;
    // Opens the store page of this game.
    void DirectRateApp();
    // The launch's own review request (a routine on GS); nothing reads what it keeps.
    Routine loadReview();
    StoreServices* _reviewManager = nullptr;
    std::optional<ReviewInfo> _playReviewInfo;
    std::vector<MoreGames> _moreGames;
    std::string moreGameServerURL;
    std::string moreGameKeyWord;
    std::string moreGameClickServerURL;
    std::string developerPageURL;
    static constexpr int kDeviceTypeAndroid = 11;
    static constexpr double kMoreGamesTimeout = 15;
    double moreGamesTimeout = kMoreGamesTimeout;

    // --- game services
    // Game-services sign-in; the game services plug it in through onAuthenticateGPG.
    // `signedIn` runs once the sign-in has succeeded.
    void AuthenticateGPG(std::function<void()> signedIn = {});
    std::function<void(std::function<void()> signedIn)> onAuthenticateGPG;

    // Popup movements. Entrance: background 0 -> 1 opacity and panel 0 -> 1 scale in 0.5 s.
    // Exit: panel to 0 in 0.4 s; after 0.2 s the background fades out in 0.5 s; then
    // `popup` is destroyed and `removed` runs.
    static void PopupEntrance(Node& background, Node& panel);
    static void PopupExit(Node& background, Node& panel, Node& popup, std::function<void()> removed = {});
    static constexpr double kPopupInTime = 0.5;
    static constexpr double kPopupOutPanelTime = 0.4;
    static constexpr double kPopupOutBackgroundDelay = 0.2;
    static constexpr double kPopupOutBackgroundTime = 0.5;
    static constexpr double kTouchLockSeconds = 0.5;

    // Reads as whether the device has a network connection now.
    struct InternetAvail {
        DeviceFacts* device = nullptr;
        operator bool() const;  // NOLINT: reads like the field it stands for
    };

    // --- adapters (the table and the managers reach the store through here)
    Engine& engine;
    Platform& platform;
    PrefsStore& prefs;
    Node& node() { return *node_; }
    // Every chip of the profile moves through here.
    Wallet wallet{*this};
    // The ads service of this run, for the screens that offer a video: it sets the slot as
    // it is made and clears it as it goes.
    AdsManager* ads = nullptr;
    // The run's levels and quests, set and cleared the same way (see RunLevels, RunQuests).
    LevelQuestManagers* progression = nullptr;

    // --- fields
    PlayersData myProfile;
    bool isSoundOn = true;
    bool isVibrateOn = true;
    int32_t currentLevel = 1;
    int64_t CurrentLevelChips = 0;
    int32_t TableIndex = 0;
    bool isQuickFirstTime = false;
    int32_t dailyBonusDay = 0;
    float version = 0;
    std::vector<Avatar_Detail> _avatarStoreList;
    std::string userProfileSprite;  // the default picture until the profile is loaded
    std::string profileSavePath;
    std::string GameIconPath;
    int64_t INITIALCHIP = kNewPlayerChips;
    bool fromSplash = true;
    // How the last table ended; the lobby clears both at every start.
    bool isGameWon = false;
    bool isLossgame = false;
    bool UploadProfilePicLock = true;
    std::vector<std::string> liststr;
    std::vector<std::string> AvatarList;
    std::vector<std::string> TableSprites;
    std::string gameIcon;
    std::string defaultProfile;
    bool touchEnable = false;
    InternetAvail internetAvail;
    int32_t _Count = 0;  // single taps during the user's turns (the table counts them)

    TableInfo _tableInfo;
    RobotKind tableRobots = RobotKind::Standard;  // who plays the robot seats of the table set up last
    RuleSet tableRules;  // its house rules: the game's own except at a private table that chose others
    CardColor card_colors;
    Deck OriginalCard{};
    std::vector<TablePlayerUIInfo> _playersUIInfo;
    // The saved game the next table scene continues instead of dealing a new one.
    std::shared_ptr<const SavedTable> tableToResume;

    // Fixed tables.
    static constexpr const auto& _BetValues = Config::_BetValues;
    static constexpr const auto& _MinValues = Config::_MinValues;
    static constexpr const auto& _MaxValues = Config::_MaxValues;
    static constexpr const auto& magicTime = Config::magicTime;
    static constexpr const auto& respectiveChips = Config::respectiveChips;
    static constexpr const auto& scorecardTitles = Config::scorecardTitles;

    // Steps of the start that other parts of the game plug in; unset ones are skipped.
    // Step 9: the usage-counter report with liststr.
    std::function<void(const std::vector<std::string>& counters)> onUsageReport;
    // Step 10: the store-review preparation, then the more-games request.
    std::function<void()> onPrepareReview;
    std::function<void()> onRequestMoreGames;
    // Records kept beside the profile (the quests) write their keys here, so SaveData's
    // flush carries them with the chips.
    std::function<void()> stageWithProfile;
    // The splash's daily-wheel check and the wheel itself; unset means "not due".
    std::function<bool()> isDailyWheelDue;
    std::function<void()> showDailyWheel;
    // Screens `--open NAME` can show over the lobby; each layer adds its own.
    ScreenOpeners openers;

    bool started() const { return started_; }

private:
    void MigrateOldProfile();
    // Writes the user's keys in the order SavePlayerInfo uses.
    void WritePlayerInfoKeys();
    void WriteStatisticsKeys();
    void ReportLaunch();
    Routine TrackingReport(std::vector<std::string> BodyParams);

    WebCall moreGamesCall_;
    size_t trackingRunning_ = 0;

    NodeRef<Node> nodeRef_;
    Node* node_ = nullptr;
    bool started_ = false;
};

}  // namespace spades
