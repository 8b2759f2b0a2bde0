/*
 * Puts the clipboard, picture files and vibration behind the platform's media interfaces with SDL.
 * DecodeScaled hands out a ticket and queues the file; the worker checks, decodes and shrinks it,
 * then leaves the result in Decoded under its lock. Collect later takes it on the caller's thread
 * and gives it to the sprite store, while Forget cancels a ticket at whatever stage it has
 * reached. Pictures are written by encoding them to PNG in memory first, so a failed encoding
 * never touches the file. The rumble classes open their devices only when first asked and close
 * them on destruction.
 */
#include "app/render/SdlMedia.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <unordered_set>

#include "app/platform/Folders.h"
#include "app/platform/ImageCheck.h"
#include "app/render/PngFile.h"
#include "app/render/Sprites.h"
#include "core/Log.h"

namespace spades {

void SdlClipboard::SetText(std::string_view text) {
    // A string_view need not end in a zero byte, so it is copied into a string before SDL reads it
    // as a C string.
    if (SDL_SetClipboardText(std::string(text).c_str()) != 0)
        Log::Warning(std::string("cannot set the clipboard: ") + SDL_GetError());
}

std::string SdlClipboard::GetText() const {
    char* text = SDL_GetClipboardText();
    if (!text) return {};
    std::string out(text);
    // The text belongs to SDL's allocator, so it goes back through SDL_free once it has been
    // copied.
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

// The surface stays the caller's, on success and on failure.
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
    // Pixels returned a surface of its own, which is no longer needed once the PNG bytes exist.
    SDL_FreeSurface(s);
    if (png.empty()) {
        Log::Warning("cannot write " + path + ": the picture could not be encoded");
        return false;
    }
    // A file that already holds this picture is left alone (the share icon, every launch).
    return WriteFileAtomically(path, png, true);
}

std::optional<std::string> SdlImageFiles::LoadImage(const std::string& path) { return sprites_.LoadFile(path); }

struct SdlImageFiles::Decoded {
    struct Answer {
        SDL_Surface* picture = nullptr;
        std::string problem;
    };
    // Guards both containers below, which the worker and the owner's thread share.
    std::mutex mutex;
    std::unordered_map<uint64_t, Answer> answers;
    // Tickets dropped before their answer arrived. The worker erases each one when its picture is
    // done, so the set does not grow with use.
    std::unordered_set<uint64_t> forgotten;

    // Frees the surfaces of answers that nobody collected; an Answer does not free its own
    // picture.
    ~Decoded() {
        for (auto& [ticket, answer] : answers)
            if (answer.picture) SDL_FreeSurface(answer.picture);
    }
};

SdlImageFiles::SdlImageFiles(SpriteStore& sprites)
    : sprites_(sprites), decoded_(std::make_shared<Decoded>()), worker_(std::make_unique<BackgroundWorker>()) {}

SdlImageFiles::~SdlImageFiles() { worker_.reset(); }

// Tickets start at 1 and are not reused, so 0 is never a valid one. The ticket must end in a
// Collect that gives an answer or in a Forget, or its entry in waiting_ stays.
uint64_t SdlImageFiles::DecodeScaled(const std::string& path, int maxSide) {
    const uint64_t ticket = ++nextTicket_;
    // Resolved now, so a later change of working directory cannot make the job read another file.
    const std::string abs = SpriteStore::AbsolutePath(path);
    waiting_[ticket] = abs;
    // The job holds its own share of Decoded and captures no "this", so its results have somewhere
    // to go whatever happens to the other members.
    worker_->Post([decoded = decoded_, ticket, abs, maxSide] {
        Decoded::Answer answer;
        answer.problem = CheckPictureFile(abs);
        if (answer.problem.empty()) {
            if (SDL_Surface* full = IMG_Load(abs.c_str())) {
                answer.picture = ShrinkToFit(full, maxSide);
                SDL_FreeSurface(full);
            }
            // SDL keeps its error text per thread, so it must be read here on the worker and
            // carried over as a string.
            if (!answer.picture) answer.problem = std::string("does not decode (") + IMG_GetError() + ")";
        } else {
            answer.problem = "the file " + answer.problem;
        }
        std::lock_guard lock(decoded->mutex);
        // erase gives 1 when Forget came first; nobody will collect this picture, so it is freed
        // here.
        if (decoded->forgotten.erase(ticket)) {
            if (answer.picture) SDL_FreeSurface(answer.picture);
            return;
        }
        decoded->answers[ticket] = std::move(answer);
    });
    return ticket;
}

// Gives a default answer while the picture is still being decoded, so it can be polled. A finished
// ticket is used up: asking again yields Failed, as for an unknown one. Call it on the renderer's
// thread, because Adopt makes a texture.
PictureAnswer SdlImageFiles::Collect(uint64_t ticket) {
    const auto wait = waiting_.find(ticket);
    if (wait == waiting_.end()) return {PictureState::Failed, {}, "no such picture"};
    Decoded::Answer answer;
    {
        std::lock_guard lock(decoded_->mutex);
        const auto it = decoded_->answers.find(ticket);
        if (it == decoded_->answers.end()) return {};
        answer = std::move(it->second);
        // The surface pointer now lives only in the local answer. Left in the map, it would be
        // freed a second time by the destructor of Decoded.
        decoded_->answers.erase(it);
    }
    const std::string path = std::move(wait->second);
    waiting_.erase(wait);
    if (!answer.picture) return {PictureState::Failed, {}, std::move(answer.problem)};
    std::string key = sprites_.Adopt(path, answer.picture);
    SDL_FreeSurface(answer.picture);
    return {PictureState::Ready, std::move(key), {}};
}

// waiting_ is used without the lock because the worker never touches it; only the shared
// containers need locking.
void SdlImageFiles::Forget(uint64_t ticket) {
    // An unknown or already collected ticket stops here. Adding it to forgotten would leave an
    // entry that no job ever erases.
    if (!waiting_.erase(ticket)) return;
    std::lock_guard lock(decoded_->mutex);
    if (const auto it = decoded_->answers.find(ticket); it != decoded_->answers.end()) {
        if (it->second.picture) SDL_FreeSurface(it->second.picture);
        decoded_->answers.erase(it);
    } else {
        decoded_->forgotten.insert(ticket);
    }
}

// The input is left untouched and remains the caller's; even a picture that already fits comes
// back as a new surface to free.
SDL_Surface* ShrinkToFit(SDL_Surface* picture, int maxSide) {
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) return nullptr;
    const int w = argb->w, h = argb->h;
    maxSide = std::max(1, maxSide);
    if (w <= maxSide && h <= maxSide) return argb;
    // The tighter side decides, which keeps the proportions: 1000x500 with maxSide 256 gives a
    // scale of 0.256 and a result of 256x128.
    const double scale = std::min(double(maxSide) / w, double(maxSide) / h);
    // At least one pixel each way: 2000x2 shrunk to 100 has a height of 0.1, which would round to
    // 0.
    const int ow = std::max(1, int(std::lround(w * scale))), oh = std::max(1, int(std::lround(h * scale)));
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, ow, oh, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out) {
        SDL_FreeSurface(argb);
        return nullptr;
    }
    // Every source pixel counts once, in the cell of the picture it falls in; colour is
    // weighed by alpha so transparent edges do not darken.
    for (int oy = 0; oy < oh; ++oy) {
        // Each cell ends where the next begins, so no row is skipped or counted twice: 5 rows into
        // 2 give 0-1 and 2-4. The 64-bit product keeps large sizes from overflowing.
        const int y0 = int(int64_t(oy) * h / oh), y1 = std::max(y0 + 1, int(int64_t(oy + 1) * h / oh));
        auto* dst = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out->pixels) + oy * out->pitch);
        for (int ox = 0; ox < ow; ++ox) {
            const int x0 = int(int64_t(ox) * w / ow), x1 = std::max(x0 + 1, int(int64_t(ox + 1) * w / ow));
            uint64_t a = 0, r = 0, g = 0, b = 0;
            for (int y = y0; y < y1; ++y) {
                const auto* row =
                    reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
                for (int x = x0; x < x1; ++x) {
                    const uint32_t p = row[x];
                    const uint64_t pa = p >> 24;
                    a += pa;
                    r += pa * ((p >> 16) & 0xFF);
                    g += pa * ((p >> 8) & 0xFF);
                    b += pa * (p & 0xFF);
                }
            }
            const uint64_t n = uint64_t(x1 - x0) * uint64_t(y1 - y0);
            // Adding half the divisor rounds to nearest. Four pixels with alphas 255, 255, 0, 0
            // sum to 510, and (510 + 2) / 4 gives 128.
            const uint32_t oa = uint32_t((a + n / 2) / n);
            // Divided by the alpha sum, not the pixel count: two opaque pixels of red 255 beside
            // two clear ones give 130050 / 510 = 255, still full red. A fully clear cell becomes
            // 0, which also avoids dividing by zero.
            const auto channel = [a](uint64_t sum) { return a ? uint32_t((sum + a / 2) / a) : 0u; };
            dst[ox] = oa << 24 | channel(r) << 16 | channel(g) << 8 | channel(b);
        }
    }
    SDL_FreeSurface(argb);
    return out;
}

// Decodes the whole file to answer, so it costs as much as loading it. The error code keeps a bad
// path from throwing.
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
            // A device that cannot rumble is closed again, leaving haptic_ null so that the later
            // calls do nothing.
            if (haptic_ && SDL_HapticRumbleInit(haptic_) != 0) {
                SDL_HapticClose(haptic_);
                haptic_ = nullptr;
            }
        }
    }
    if (haptic_) SDL_HapticRumblePlay(haptic_, 0.6f, 150);
}

SdlControllerRumble::~SdlControllerRumble() {
    // The controller must be closed before its subsystem shuts down.
    if (controller_) SDL_GameControllerClose(controller_);
    if (initialised_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// Does the searching as well as the asking: Play uses only the controller found here, so this has
// to be called before it.
bool SdlControllerRumble::Present() {
    if (!enabled_) return false;
    if (!initialised_) {
        initialised_ = true;
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
            Log::Message(std::string("no game controllers: ") + SDL_GetError());
            // One failed start turns rumble off for good, so the log line appears once.
            enabled_ = false;
            return false;
        }
    }
    // An unplugged controller is dropped first, so the search below can find a replacement in the
    // same call.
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
    // Strength outside 0 to 1 is clamped before the conversion, as a larger value would not fit 16
    // bits; 0.5 becomes 32767. Both motors get the same level.
    const auto level = Uint16(std::clamp(strength, 0.0f, 1.0f) * 0xFFFF);
    if (SDL_GameControllerRumble(controller_, level, level, Uint32(std::max(millis, 0))) != 0)
        Log::Message(std::string("controller rumble failed: ") + SDL_GetError());
}

}  // namespace spades

namespace spades {

std::optional<std::pair<int, int>> SdlImageFiles::PictureSize(std::string_view spriteKey) {
    // Get draws or loads the sprite if it is not cached yet. An unreadable "file:" key is not
    // marked missing, so it reports the size of the default picture.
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
    // With side no larger than the picture, the upper bound is never negative. In a 200x100
    // picture, side 150 becomes 100 and x 180 moves back to 100.
    x = std::clamp(x, 0, src->w - side);
    y = std::clamp(y, 0, src->h - side);
    outSide = std::clamp(outSide, 1, 1024);
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, outSide, outSide, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(src);
    // Either surface may have been made without the other, so each is released on its own.
    if (!out || !argb) {
        if (out) SDL_FreeSurface(out);
        if (argb) SDL_FreeSurface(argb);
        Log::Warning("cannot write " + path + ": " + SDL_GetError());
        return false;
    }
    SDL_Rect from{x, y, side, side};
    // Without this the scaled copy would be blended over the empty target instead of carrying its
    // alpha across unchanged.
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
            // Full inside, none outside, and a ramp over the last pixel: for outSide 100 the
            // radius is 50, so a pixel centre 49.2 away keeps 0.8 of its alpha and one at 50 or
            // beyond keeps none.
            const float cover = std::clamp(r - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            const uint32_t a = uint32_t(float(row[px] >> 24) * cover + 0.5f);
            // The alpha is straight, not premultiplied, so the colour bits stay as they are.
            row[px] = (row[px] & 0x00FFFFFFu) | (a << 24);
        }
    }
    SDL_UnlockSurface(out);
    const bool ok = WritePngFile(out, path);
    SDL_FreeSurface(out);
    return ok;
}

}  // namespace spades
