#include "app/render/SdlMedia.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>

#include "app/platform/Folders.h"
#include "app/platform/ImageCheck.h"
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

namespace {

// Whether the file decodes to a picture of the given size (any size when w is 0).
bool DecodesAs(const std::string& path, int w, int h) {
    // The header's size is checked first: a huge picture is refused before any pixel.
    if (!CheckPictureFile(path).empty()) return false;
    SDL_Surface* back = IMG_Load(path.c_str());
    if (!back) return false;
    const bool ok = w == 0 || (back->w == w && back->h == h);
    SDL_FreeSurface(back);
    return ok;
}

}  // namespace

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

bool SdlImageFiles::Readable(const std::string& path) const {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec) && DecodesAs(path, 0, 0);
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

SdlControllerRumble::~SdlControllerRumble() {
    if (controller_) SDL_GameControllerClose(controller_);
    if (initialised_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool SdlControllerRumble::Present() {
    if (!enabled_) return false;
    if (!initialised_) {
        initialised_ = true;
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
            Log::Message(std::string("no game controllers: ") + SDL_GetError());
            enabled_ = false;
            return false;
        }
    }
    if (controller_ && !SDL_GameControllerGetAttached(controller_)) {
        SDL_GameControllerClose(controller_);
        controller_ = nullptr;
    }
    if (!controller_) {
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (!SDL_IsGameController(i)) continue;
            SDL_GameController* c = SDL_GameControllerOpen(i);
            if (!c) continue;
            if (SDL_GameControllerHasRumble(c)) {
                controller_ = c;
                Log::Message(std::string("game controller for rumble: ") +
                             (SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "unnamed"));
                break;
            }
            SDL_GameControllerClose(c);
        }
    }
    return controller_ != nullptr;
}

void SdlControllerRumble::Play(float strength, int millis) {
    if (!controller_) return;
    const auto level = Uint16(std::clamp(strength, 0.0f, 1.0f) * 0xFFFF);
    if (SDL_GameControllerRumble(controller_, level, level, Uint32(std::max(millis, 0))) != 0)
        Log::Message(std::string("controller rumble failed: ") + SDL_GetError());
}

}  // namespace spades

namespace spades {

std::optional<std::pair<int, int>> SdlImageFiles::PictureSize(std::string_view spriteKey) {
    const Sprite& s = sprites_.Get(spriteKey);
    if (s.missing || s.width <= 0 || s.height <= 0) return std::nullopt;
    return std::pair{s.width, s.height};
}

bool SdlImageFiles::WriteRoundCrop(std::string_view spriteKey, int x, int y, int side, int outSide,
                                   const std::string& path) {
    SDL_Surface* src = sprites_.Pixels(spriteKey);
    if (!src) {
        Log::Warning("cannot write " + path + ": no picture \"" + std::string(spriteKey) + "\"");
        return false;
    }
    // The square kept inside the picture.
    side = std::max(1, std::min({side, src->w, src->h}));
    x = std::clamp(x, 0, src->w - side);
    y = std::clamp(y, 0, src->h - side);
    outSide = std::clamp(outSide, 1, 1024);
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, outSide, outSide, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(src);
    if (!out || !argb) {
        if (out) SDL_FreeSurface(out);
        if (argb) SDL_FreeSurface(argb);
        Log::Warning("cannot write " + path + ": " + SDL_GetError());
        return false;
    }
    SDL_Rect from{x, y, side, side};
    SDL_SetSurfaceBlendMode(argb, SDL_BLENDMODE_NONE);
    SDL_BlitScaled(argb, &from, out, nullptr);
    SDL_FreeSurface(argb);
    // The round mask, with a one-pixel soft edge.
    SDL_LockSurface(out);
    const float r = outSide * 0.5f;
    for (int py = 0; py < outSide; ++py) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out->pixels) + py * out->pitch);
        for (int px = 0; px < outSide; ++px) {
            const float dx = px + 0.5f - r, dy = py + 0.5f - r;
            const float cover = std::clamp(r - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            const uint32_t a = uint32_t(float(row[px] >> 24) * cover + 0.5f);
            row[px] = (row[px] & 0x00FFFFFFu) | (a << 24);
        }
    }
    SDL_UnlockSurface(out);
    const bool ok = WritePngFile(out, path);
    SDL_FreeSurface(out);
    return ok;
}

}  // namespace spades
