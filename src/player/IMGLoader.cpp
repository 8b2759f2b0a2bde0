#include "player/IMGLoader.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include "app/platform/Folders.h"
#include "app/platform/Media.h"
#include "app/platform/Notices.h"
#include "core/Log.h"
#include "player/GS.h"
#include "ui/PlatformUI.h"  // PlatformArt

namespace spades {
namespace {

// The cache file of an address: named by its hash, never by the address itself.
std::string CacheName(const std::string& address) {
    char name[32];
    std::snprintf(name, sizeof name, "%016zx.img", std::hash<std::string>{}(address));
    return name;
}

}  // namespace

IMGLoader::IMGLoader(GS& gs, std::string nodeName, Vec2 viewSize, std::string waitingSprite)
    : Node(std::move(nodeName)), gs_(gs) {
    size = viewSize;
    icon = &Add<Image>("icon", std::move(waitingSprite));
    icon->fillParent = true;
    preloader = &Add<Image>("preloader", PlatformArt::kSpinner);
    preloader->size = {viewSize.x * 0.4f, viewSize.y * 0.4f};
    preloader->SetActive(false);
    NodeRef<Image> spin(preloader);
    preloader->EveryFrame([spin](float) {
        if (Image* p = spin.Get()) p->rotation += kSpinDegreesPerFrame;
    });
    onDisable = [this] { download_.Cancel(); };
}

IMGLoader::~IMGLoader() { download_.Cancel(); }

void IMGLoader::ShowPreLoader(bool show) { preloader->SetActive(show); }

void IMGLoader::LoadedImage(const std::string& _tex) {
    ShowPreLoader(false);
    isLoaded = true;
    icon->sprite = _tex;
}

void IMGLoader::LoadIMG(const std::string& url) {
    if (url.empty()) {
        ShowPreLoader(false);
        return;
    }
    if (!IsActive() || !gs_.platform.web) return;
    ShowPreLoader(true);
    const std::string address = GS::getStringifyURl(url);
    download_ = gs_.platform.web->Download(address, [this, address](const WebResponse& r) { Finished(r, address); });
}

void IMGLoader::Finished(const WebResponse& response, const std::string& address) {
    if (!response.ok) {
        Log::Warning("Picture " + address + " not loaded (" + response.error + ")");
        return;
    }
    const std::string folder = gs_.platform.folders->CacheFile(kCacheFolder);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::string path = AppFolders::Join(folder, CacheName(address));
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(response.text.data(), std::streamsize(response.text.size()));
        if (!out) {
            Log::Warning("Picture " + address + " could not be kept in " + path);
            return;
        }
    }
    if (std::optional<std::string> sprite = gs_.platform.images->LoadImage(path)) {
        LoadedImage(*sprite);
    } else {
        Log::Warning("Picture " + address + " is not a picture");
    }
}

}  // namespace spades
