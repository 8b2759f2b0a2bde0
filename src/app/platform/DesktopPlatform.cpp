#include "app/platform/DesktopPlatform.h"

#include "app/engine/Engine.h"
#include "core/Log.h"

namespace spades {

DesktopPlatform::DesktopPlatform(Engine& engine, const LaunchOptions& options)
    : folders_(ResolveFolders(options.dataDir)) {
    Log::SetFile(folders_.DataFile(kLogFile));
    settings_ = Settings::LoadLayers(folders_.DataFolder(), options.settingOverrides);
    prefs_ = std::make_unique<SqlitePrefsStore>(folders_.StorePath());
    device_ = std::make_unique<HostDevice>(settings_, engine.RealClock());
    analytics_ = std::make_unique<JsonLinesAnalytics>(folders_.DataFile(kAnalyticsFile));
    dialog_ = std::make_unique<NodeInfoDialog>(engine.PersistentLayer());
    gameServices_ = std::make_unique<LocalGameServices>(engine, settings_, folders_, engine.PersistentLayer());
    toast_ = std::make_unique<NodeToast>(engine.PersistentLayer());

    platform_.prefs = prefs_.get();
    platform_.folders = &folders_;
    platform_.settings = &settings_;
    platform_.device = device_.get();
    platform_.opener = &opener_;
    platform_.analytics = analytics_.get();
    platform_.toast = toast_.get();
    platform_.dialog = dialog_.get();
    platform_.gameServices = gameServices_.get();
}

DesktopPlatform::~DesktopPlatform() { Log::SetFile({}); }

}  // namespace spades
