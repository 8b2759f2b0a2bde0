/*
 * Downloads a picture, keeps it in a cache folder and shows it in place of a waiting sprite.
 * LoadIMG starts the download, Finished checks and stores the reply and asks for a decode, and
 * CollectDecoded, polled every frame, passes the finished sprite to LoadedImage. One download and
 * one decode are held at a time, and both are dropped when the node is disabled or destroyed.
 */
#include "player/IMGLoader.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "app/platform/Folders.h"
#include "app/platform/ImageCheck.h"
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
    // The spin callback looks the node up through a reference it can test for null, not a bare
    // pointer.
    NodeRef<Image> spin(preloader);
    preloader->EveryFrame([spin](float) {
        if (Image* p = spin.Get()) p->rotation += kSpinDegreesPerFrame;
    });
    onDisable = [this] {
        download_.Cancel();
        ForgetDecode();
    };
    EveryFrame([this](float) { CollectDecoded(); });
}

IMGLoader::~IMGLoader() {
    download_.Cancel();
    ForgetDecode();
}

void IMGLoader::ForgetDecode() {
    if (decoding_ && gs_.platform.images) gs_.platform.images->Forget(*decoding_);
    decoding_.reset();
}

void IMGLoader::CollectDecoded() {
    if (!decoding_) return;
    const PictureAnswer answer = gs_.platform.images->Collect(*decoding_);
    if (answer.state == PictureState::Decoding) return;
    // The answer is final, so the request is cleared before it is acted on and not collected
    // again.
    decoding_.reset();
    if (answer.state == PictureState::Ready)
        LoadedImage(answer.sprite);
    else
        Log::Warning("Picture " + decodingAddress_ + " is not a picture (" + answer.problem + ")");
}

void IMGLoader::ShowPreLoader(bool show) { preloader->SetActive(show); }

void IMGLoader::LoadedImage(const std::string& _tex) {
    ShowPreLoader(false);
    isLoaded = true;
    icon->sprite = _tex;
}

// An empty address leaves the current sprite in place. An inactive node starts nothing, in keeping
// with onDisable, which cancels what is under way.
void IMGLoader::LoadIMG(const std::string& url) {
    if (url.empty()) {
        ShowPreLoader(false);
        return;
    }
    if (!IsActive() || !gs_.platform.web) return;
    ShowPreLoader(true);
    const std::string address = GS::getStringifyURl(url);
    // The address is captured by value because the reply arrives after this call has returned.
    download_ = gs_.platform.web->Download(address, [this, address](const WebResponse& r) { Finished(r, address); });
}

void IMGLoader::Finished(const WebResponse& response, const std::string& address) {
    if (!response.ok) {
        Log::Warning("Picture " + address + " not loaded (" + response.error + ")");
        return;
    }
    // A reply that is no picture (or one too large to decode) is never kept.
    if (const std::string why = CheckPictureBytes(response.text, ""); !why.empty()) {
        Log::Warning("Picture " + address + " is not kept: it " + why);
        return;
    }
    const std::string folder = gs_.platform.folders->CacheFile(kCacheFolder);
    // The error is not looked at here: if the folder is missing, the write below fails and is
    // logged.
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::string name = CacheName(address), path = AppFolders::Join(folder, name);
    if (!WriteFileAtomically(path, response.text, true)) {
        Log::Warning("Picture " + address + " could not be kept in " + path);
        return;
    }
    TrimFolder(folder, kCacheMaxBytes, std::chrono::hours(24 * kCacheMaxDays), name);
    // Gives up the decode of an earlier picture before its request is overwritten, as it could not
    // be collected or forgotten afterwards.
    ForgetDecode();
    decodingAddress_ = address;
    // Sized by the longer side of the view, so a 100 by 60 view asks for 100 * kDecodeScale.
    decoding_ = gs_.platform.images->DecodeScaled(path, int(std::max(size.x, size.y) * kDecodeScale));
}

}  // namespace spades
