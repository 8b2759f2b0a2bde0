/*
 * Builds the supporting objects around a fresh temporary folder, fills a Platform with raw
 * pointers to them and to the fakes, and has the engine poll its web client and gallery. The
 * destructor stops the polling, then deletes the folder.
 */
#include "support/TestPlatform.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "app/engine/Engine.h"

namespace spades {

TestPlatform::TestPlatform(Engine& engine, uint64_t seed) : random(seed) {
    const char* base = std::getenv("TMPDIR");
    // mkdtemp() rewrites the six X's in place, so the pattern must be a writable string. An unset
    // or empty TMPDIR falls back to /tmp.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/spades-platform-XXXXXX";
    if (char* made = mkdtemp(pattern.data())) temp_ = made;
    folders = std::make_unique<AppFolders>(ResolveFolders(temp_));
    settings.Set(GameServicesSetting::kCloudFolder, temp_ + "/cloud");
    dialog = std::make_unique<NodeInfoDialog>(engine.PersistentLayer());
    gameServicesScreens = std::make_unique<NodeGameServicesScreens>(engine.PersistentLayer());
    gameServices = std::make_unique<LocalGameServices>(engine, settings, *folders, *gameServicesScreens);
    toast = std::make_unique<NodeToast>(engine.PersistentLayer());

    // The objects held by unique_ptr must exist by now, since get() on an empty one would store
    // null.
    platform_.prefs = &prefs;
    platform_.folders = folders.get();
    platform_.settings = &settings;
    platform_.device = &device;
    platform_.sound = &sound;
    platform_.vibrator = &vibrator;
    platform_.clipboard = &clipboard;
    platform_.images = &images;
    platform_.opener = &opener;
    platform_.analytics = &analytics;
    platform_.toast = toast.get();
    platform_.dialog = dialog.get();
    platform_.gameServices = gameServices.get();
    platform_.web = &web;
    platform_.messaging = &messaging;
    platform_.push = &push;
    platform_.store = &store;
    platform_.random = &random;
    platform_.gallery = &gallery;
    platform_.window = &window;
    // Whichever client the test has put in platform().web is moved on every frame.
    webPoller_ = engine.AddPoller([this] {
        if (platform_.web) platform_.web->Poll();
        if (platform_.gallery) platform_.gallery->Poll();
    });
}

TestPlatform::~TestPlatform() {
    // The poller captures `this`, so it is cancelled before the members it reads go away.
    webPoller_.Cancel();
    std::error_code ec;
    // The error_code form keeps a failed delete from throwing out of the destructor.
    if (!temp_.empty()) std::filesystem::remove_all(temp_, ec);
}

}  // namespace spades
