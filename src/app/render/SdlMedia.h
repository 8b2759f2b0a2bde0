#pragma once
// The platform's media interfaces over SDL: the clipboard, picture files and vibration.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "app/platform/Media.h"
#include "core/BackgroundWorker.h"

typedef struct _SDL_Haptic SDL_Haptic;
typedef struct _SDL_GameController SDL_GameController;
struct SDL_Surface;

namespace spades {

// Writes a surface as PNG beside the path and renames it over, so a crash never leaves
// half a picture; false with a log line.
bool WritePngFile(SDL_Surface* surface, const std::string& path);

class SpriteStore;

// The desktop clipboard (SDL keeps its own copy when the video driver has none).
class SdlClipboard final : public Clipboard {
public:
    void SetText(std::string_view text) override;
    std::string GetText() const override;
};

// PNG encoding of any sprite and decoding of picture files into "file:" sprites.
class SdlImageFiles final : public ImageFiles {
public:
    explicit SdlImageFiles(SpriteStore& sprites);
    ~SdlImageFiles() override;  // waits for the picture being decoded, drops the rest
    SdlImageFiles(const SdlImageFiles&) = delete;
    SdlImageFiles& operator=(const SdlImageFiles&) = delete;
    bool WritePng(std::string_view spriteKey, const std::string& path) override;
    std::optional<std::string> LoadImage(const std::string& path) override;
    uint64_t DecodeScaled(const std::string& path, int maxSide) override;
    PictureAnswer Collect(uint64_t ticket) override;
    void Forget(uint64_t ticket) override;
    bool Readable(const std::string& path) const override;
    std::optional<std::pair<int, int>> PictureSize(std::string_view spriteKey) override;
    bool WriteRoundCrop(std::string_view spriteKey, int x, int y, int side, int outSide,
                        const std::string& path) override;

    struct Decoded;  // what the worker hands back, behind a lock

private:
    SpriteStore& sprites_;
    std::shared_ptr<Decoded> decoded_;
    std::unordered_map<uint64_t, std::string> waiting_;  // ticket -> absolute path
    uint64_t nextTicket_ = 0;
    // Its own thread: a queue of icons never delays the expert robot's search.
    std::unique_ptr<BackgroundWorker> worker_;
};

// The picture scaled down (area average, in premultiplied alpha) to fit maxSide x maxSide;
// a new ARGB8888 surface, or null when it cannot be made. Smaller pictures are copied.
SDL_Surface* ShrinkToFit(SDL_Surface* picture, int maxSide);

// Rumbles the first haptic device when there is one; a desktop without one stays still.
class SdlVibrator final : public Vibrator {
public:
    ~SdlVibrator() override;
    void Vibrate() override;

private:
    bool tried_ = false;
    SDL_Haptic* haptic_ = nullptr;
};

// The rumble of the first connected game controller that has one. The controller is looked
// for when asked (so one plugged in mid-game is found) and let go when it is unplugged.
class SdlControllerRumble final : public Rumble {
public:
    // Disabled (headless runs), it never opens the controller subsystem.
    explicit SdlControllerRumble(bool enabled = true) : enabled_(enabled) {}
    ~SdlControllerRumble() override;
    bool Present() override;
    void Play(float strength, int millis) override;

private:
    bool enabled_;
    bool initialised_ = false;
    SDL_GameController* controller_ = nullptr;
};

}  // namespace spades
