#include "app/render/SdlMedia.h"

#include <SDL.h>

#include <filesystem>

#include "app/render/PngFile.h"
#include "app/render/Sprites.h"
#include "core/Log.h"

namespace spades {

void SdlClipboard::SetText(std::string_view text) {
    if (SDL_SetClipboardText(std::string(text).c_str()) != 0)
        Log::Warning(std::string("cannot set the clipboard: ") + SDL_GetError());
}

std::string SdlClipboard::GetText() const {
    char* text = SDL_GetClipboardText();
    if (!text) return {};
    std::string out(text);
    SDL_free(text);
    return out;
}

bool WritePngFile(SDL_Surface* surface, const std::string& path) {
    const std::vector<uint8_t> png = EncodePng(surface, false);
    if (png.empty()) {
        Log::Warning("cannot write " + path + ": the picture could not be encoded");
        return false;
    }
    return WriteFileAtomically(path, png, false);
}

bool SdlImageFiles::WritePng(std::string_view spriteKey, const std::string& path) {
    SDL_Surface* s = sprites_.Pixels(spriteKey);
    if (!s) {
        Log::Warning("cannot write " + path + ": no picture \"" + std::string(spriteKey) + "\"");
        return false;
    }
    const std::vector<uint8_t> png = EncodePng(s, false);
    SDL_FreeSurface(s);
    if (png.empty()) {
        Log::Warning("cannot write " + path + ": the picture could not be encoded");
        return false;
    }
    // A file that already holds this picture is left alone (the share icon, every launch).
    return WriteFileAtomically(path, png, true);
}

std::optional<std::string> SdlImageFiles::LoadImage(const std::string& path) { return sprites_.LoadFile(path); }

bool SdlImageFiles::Exists(const std::string& path) const {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

SdlVibrator::~SdlVibrator() {
    if (haptic_) SDL_HapticClose(haptic_);
}

void SdlVibrator::Vibrate() {
    if (!tried_) {
        // Opened on first use: most desktops have no haptic device at all.
        tried_ = true;
        if (SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0 && SDL_NumHaptics() > 0) {
            haptic_ = SDL_HapticOpen(0);
            if (haptic_ && SDL_HapticRumbleInit(haptic_) != 0) {
                SDL_HapticClose(haptic_);
                haptic_ = nullptr;
            }
        }
    }
    if (haptic_) SDL_HapticRumblePlay(haptic_, 0.6f, 150);
}

}  // namespace spades
