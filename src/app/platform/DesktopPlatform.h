#pragma once
// The desktop's platform: the SQLite store and settings in the data folder, the host's
// facts, xdg-open, the analytics log, libcurl polled every frame. Its screens (toast,
// dialogs, the game services' and the store's) are drawn by the widget kit above this
// layer and handed in. The renderer sets sound, vibrator, clipboard and images before the
// game is built.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/engine/Task.h"
#include "app/platform/Analytics.h"
#include "app/platform/CurlWebClient.h"
#include "app/platform/Device.h"
#include "app/platform/Folders.h"
#include "app/platform/GameServices.h"
#include "app/platform/Media.h"
#include "app/platform/Notices.h"
#include "app/platform/OpenAddress.h"
#include "app/platform/Platform.h"
#include "app/platform/Settings.h"
#include "app/platform/SqlitePrefsStore.h"
#include "app/platform/Store.h"

namespace spades {

class Engine;

// What the desktop's services show, drawn above this layer (ui/PlatformScreens.h).
struct DesktopScreens {
    DialogService& dialog;
    GameServicesScreens& gameServices;
    ToastService& toast;
    StoreScreens& store;
};

struct LaunchOptions {
    // When unset, the choice of folder is left to ResolveFolders.
    std::optional<std::string> dataDir;         // --data-dir
    std::vector<std::string> settingOverrides;  // key=value
};

class DesktopPlatform {
public:
    static constexpr const char* kLogFile = "spades.log";
    static constexpr const char* kAnalyticsFile = "analytics.jsonl";
    static constexpr const char* kReviewsFile = "reviews.jsonl";
    static constexpr const char* kCannotSaveText = "Your progress cannot be saved right now. The game keeps trying.";
    static constexpr const char* kSavingAgainText = "Your progress is saved again.";
    static constexpr const char* kNoStoreText = "Your progress cannot be saved: the saved-game file cannot be opened.";
    static constexpr const char* kRepairedTitle = "Saved game repaired";

    DesktopPlatform(Engine& engine, const LaunchOptions& options, DesktopScreens screens);
    ~DesktopPlatform();
    DesktopPlatform(const DesktopPlatform&) = delete;
    DesktopPlatform& operator=(const DesktopPlatform&) = delete;

    Platform& platform() { return platform_; }
    HostDevice& device() { return *device_; }
    SqlitePrefsStore& prefs() { return *prefs_; }
    Settings& settings() { return settings_; }
    AppFolders& folders() { return folders_; }
    CurlWebClient& web() { return web_; }

private:
    // Hooks up the save warnings and reports a store that could not be opened or was repaired.
    // Called once from the constructor.
    void TellAboutTheStore();

    AppFolders folders_;
    Settings settings_;
    std::unique_ptr<SqlitePrefsStore> prefs_;
    std::unique_ptr<HostDevice> device_;
    DesktopOpener opener_;
    std::unique_ptr<JsonLinesAnalytics> analytics_;
    DesktopScreens screens_;
    std::unique_ptr<LocalGameServices> gameServices_;
    CurlWebClient web_;
    std::unique_ptr<LocalMessaging> messaging_;
    std::unique_ptr<LoggingPushService> push_;
    std::unique_ptr<DesktopStore> store_;
    // Cancelled by hand in the destructor, before the clients it polls are gone.
    TaskHandle webPoller_;
    Platform platform_;
};

}  // namespace spades
