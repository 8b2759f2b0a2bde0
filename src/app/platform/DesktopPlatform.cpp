/*
 * Builds the desktop's services and gathers pointers to them in platform_, through which the game
 * reaches them. Settings, store and device come first because later services take values from
 * them. A poller registered with the engine then drives the web client and messaging. The
 * destructor undoes the links that lead back into this object before its members go.
 */
#include "app/platform/DesktopPlatform.h"

#include <random>

#include "app/engine/Engine.h"
#include "core/Log.h"

namespace spades {
namespace {

// A fresh registration token per run; no messaging server would know it anyway.
std::string RegistrationToken() {
    static constexpr char kHex[] = "0123456789abcdef";
    std::random_device rd;
    std::string token;
    // Keeps four bits of each draw as one hex digit: a draw ending in binary 1011 gives 11, which
    // is "b". The 32 digits carry 128 bits.
    for (int i = 0; i < 32; ++i) token += kHex[rd() & 15];
    return token;
}

}  // namespace

DesktopPlatform::DesktopPlatform(Engine& engine, const LaunchOptions& options, DesktopScreens screens)
    : folders_(ResolveFolders(options.dataDir)), screens_(screens) {
    // Set before the settings and store are loaded, so whatever they log reaches the file.
    Log::SetFile(folders_.DataFile(kLogFile));
    settings_ = Settings::LoadLayers(folders_.DataFolder(), options.settingOverrides);
    prefs_ = std::make_unique<SqlitePrefsStore>(folders_.StorePath());
    device_ = std::make_unique<HostDevice>(settings_, engine.RealClock());
    analytics_ = std::make_unique<JsonLinesAnalytics>(folders_.DataFile(kAnalyticsFile));
    gameServices_ = std::make_unique<LocalGameServices>(engine, settings_, folders_, screens_.gameServices);
    TellAboutTheStore();

    platform_.prefs = prefs_.get();
    platform_.folders = &folders_;
    platform_.settings = &settings_;
    platform_.device = device_.get();
    platform_.opener = &opener_;
    platform_.analytics = analytics_.get();
    platform_.toast = &screens_.toast;
    platform_.dialog = &screens_.dialog;
    platform_.gameServices = gameServices_.get();
    platform_.web = &web_;
    messaging_ = std::make_unique<LocalMessaging>(RegistrationToken());
    // Holds a reference to the analytics log, which must therefore outlive it.
    push_ = std::make_unique<LoggingPushService>(*analytics_);
    store_ = std::make_unique<DesktopStore>(
        engine.PersistentLayer(), screens_.store, opener_, device_->VersionText(),
        settings_.GetString(SettingKey::kLatestVersion),
        settings_.GetString(SettingKey::kStorePageUrl) + device_->ApplicationIdentifier(),
        folders_.DataFile(kReviewsFile));
    platform_.store = store_.get();
    platform_.messaging = messaging_.get();
    platform_.push = push_.get();
    // The poller captures this, so the destructor has to cancel it.
    webPoller_ = engine.AddPoller([this] {
        web_.Poll();
        messaging_->Poll();
    });
}

// Cuts the save callback, then the poller, then running requests, so none of them calls back
// during teardown. The log file is released last, to keep messages from these steps.
DesktopPlatform::~DesktopPlatform() {
    prefs_->onSaveState = nullptr;
    webPoller_.Cancel();
    web_.AbandonAll();
    Log::SetFile({});
}

void DesktopPlatform::TellAboutTheStore() {
    // The player hears of a store that loses progress, not only the log.
    ToastService* toast = &screens_.toast;
    prefs_->onSaveState = [toast](bool saving) { toast->ShowToast(saving ? kSavingAgainText : kCannotSaveText, 3); };
    if (!prefs_->onDisk() && !prefs_->lockedOut()) toast->ShowToast(kNoStoreText, 3);
    if (prefs_->movedAside()) {
        // The count picks the wording: 0 says the game starts afresh, 1 gives "1 value was", 3
        // gives "3 values were".
        const size_t n = prefs_->recoveredCount();
        std::string message = "The saved game was damaged. ";
        message += n == 0 ? std::string("Nothing in it could be read, so the game starts afresh.")
                          : std::to_string(n) + (n == 1 ? " value was" : " values were") + " recovered into a new one.";
        message += " The damaged file is kept as " + *prefs_->movedAside() + ".";
        screens_.dialog.ShowInfo(kRepairedTitle, message, "OK", {});
    }
}

}  // namespace spades
