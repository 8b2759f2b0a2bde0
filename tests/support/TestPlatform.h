#pragma once
// A whole platform of fakes for tests: in-memory store, recording sound and analytics,
// picture files in a map, a fake device, an offline web client. Folders point into a
// temporary folder that is removed afterwards. Toast and dialog are the real node versions on the engine's
// persistent layer, so flow tests can read and press them.
#include <memory>
#include <string>

#include "app/engine/Task.h"

#include "app/platform/Folders.h"
#include "app/platform/GameServices.h"
#include "app/platform/Platform.h"
#include "app/platform/Settings.h"
#include "app/platform/Store.h"
#include "app/platform/WebClient.h"
#include "support/Fakes.h"
#include "ui/PlatformScreens.h"
#include "ui/PlatformUI.h"

namespace spades {

class Engine;

class TestPlatform {
public:
    explicit TestPlatform(Engine& engine, uint64_t seed = 1);
    ~TestPlatform();
    TestPlatform(const TestPlatform&) = delete;
    TestPlatform& operator=(const TestPlatform&) = delete;

    Platform& platform() { return platform_; }
    operator Platform&() { return platform_; }  // NOLINT: hand it where a Platform is wanted

    MemoryPrefsStore prefs;
    Settings settings;
    FakeDevice device;
    RecordingSoundPlayer sound;
    RecordingVibrator vibrator;
    MemoryClipboard clipboard;
    FakeImageFiles images;
    RecordingOpener opener;
    RecordingAnalytics analytics;
    RecordingMessaging messaging;
    RecordingPush push;
    FakeStore store;
    FakeGallery gallery;
    FakeWindowEvents window;
    OfflineWebClient web;  // tests swap in a fake or a real client through platform().web
    Random random;
    std::unique_ptr<AppFolders> folders;
    std::unique_ptr<NodeInfoDialog> dialog;
    // Local game services with their cloud folder in the temporary folder.
    std::unique_ptr<NodeGameServicesScreens> gameServicesScreens;
    std::unique_ptr<LocalGameServices> gameServices;
    std::unique_ptr<NodeToast> toast;

    const std::string& tempFolder() const { return temp_; }

private:
    std::string temp_;
    Platform platform_;
    TaskHandle webPoller_;
};

}  // namespace spades
