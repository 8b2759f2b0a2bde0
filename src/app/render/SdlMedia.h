#pragma once
// The platform's media interfaces over SDL: the clipboard, picture files and vibration.
#include <optional>
#include <string>
#include <string_view>

#include "app/platform/Media.h"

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
    explicit SdlImageFiles(SpriteStore& sprites) : sprites_(sprites) {}
    bool WritePng(std::string_view spriteKey, const std::string& path) override;
    std::optional<std::string> LoadImage(const std::string& path) override;
    bool Readable(const std::string& path) const override;
    std::optional<std::pair<int, int>> PictureSize(std::string_view spriteKey) override;
    bool WriteRoundCrop(std::string_view spriteKey, int x, int y, int side, int outSide,
                        const std::string& path) override;

private:
    SpriteStore& sprites_;
};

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
