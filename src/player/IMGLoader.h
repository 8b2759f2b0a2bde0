#pragma once
// A picture view that loads its picture from a web address, with a turning spinner until
// the picture is there. The download goes through the platform's web client; the bytes
// are kept in the cache folder (one file per address) and decoded from there.
//
//   IMGLoader& view = parent.Add<IMGLoader>(gs, "icon", Vec2{120, 120}, "avatar/0");
//   view.LoadIMG(address);     // the waiting picture shows until the real one has loaded
//
// Deactivating or destroying the view abandons its download. A failed download leaves
// the waiting picture and the spinner as they are. The picture is decoded off the frame
// thread, scaled to the view; the cache folder is kept bounded by size and age.
#include <cstdint>
#include <optional>
#include <string>

#include "app/engine/Image.h"
#include "app/engine/Node.h"
#include "app/platform/WebClient.h"

namespace spades {

class GS;

class IMGLoader : public Node {
public:
    IMGLoader(GS& gs, std::string nodeName, Vec2 viewSize, std::string waitingSprite);
    ~IMGLoader() override;

    void LoadIMG(const std::string& url);
    // Shows a decoded picture (a sprite key).
    void LoadedImage(const std::string& _tex);
    void ShowPreLoader(bool show);

    bool isLoaded = false;
    Image* icon = nullptr;
    Image* preloader = nullptr;
    bool Downloading() const { return download_.Pending(); }

    static constexpr float kSpinDegreesPerFrame = -8;
    static constexpr const char* kCacheFolder = "pictures";
    // Pixels per layout unit decoded: sharp in a window up to twice the canvas size.
    static constexpr float kDecodeScale = 2;
    static constexpr uintmax_t kCacheMaxBytes = uintmax_t(64) << 20;
    static constexpr int kCacheMaxDays = 30;

private:
    void Finished(const WebResponse& response, const std::string& address);
    void CollectDecoded();
    void ForgetDecode();
    GS& gs_;
    WebCall download_;
    std::optional<uint64_t> decoding_;
    std::string decodingAddress_;
};

}  // namespace spades
