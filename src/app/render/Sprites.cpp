#include "app/render/Sprites.h"

#include "app/platform/ImageCheck.h"

#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <filesystem>

#include "core/Log.h"

namespace spades {

namespace {
constexpr const char* kFilePrefix = "file:";
constexpr const char* kDefaultPicture = "profile/default";

// Any other pixel format answers false, which merely means the sprite is not marked opaque.
bool AllOpaque(SDL_Surface* s) {
    if (s->format->format != SDL_PIXELFORMAT_ARGB8888) return false;
    SDL_LockSurface(s);
    bool opaque = true;
    for (int y = 0; y < s->h && opaque; ++y) {
        const auto* row =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + size_t(y) * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if ((row[x] >> 24) != 0xFF) {
                opaque = false;
                break;
            }
    }
    SDL_UnlockSurface(s);
    return opaque;
}
}  // namespace

// Starts at 1, so the 0 in a default Sprite matches no real picture. The counter has no lock and
// expects calls from one thread.
uint64_t NextPictureId() {
    static uint64_t next = 0;
    return ++next;
}

SpriteStore::SpriteStore(SDL_Renderer* renderer, ArtLibrary& art, bool keepPixels)
    : renderer_(renderer), art_(art), keepPixels_(keepPixels) {}

SpriteStore::~SpriteStore() { Clear(); }

void SpriteStore::Clear() {
    for (auto& [key, sprite] : sprites_) {
        if (sprite.texture) SDL_DestroyTexture(sprite.texture);
        if (sprite.pixels) SDL_FreeSurface(sprite.pixels);
    }
    sprites_.clear();
}

// Normalising gives "a/../b.png" and "b.png" the same key. It works on the text alone, so symbolic
// links are not followed. If the path cannot be made absolute it is used as given.
std::string SpriteStore::AbsolutePath(const std::string& path) {
    std::error_code ec;
    const auto abs = std::filesystem::absolute(path, ec);
    return ec ? path : abs.lexically_normal().string();
}

// Copies what it needs; the surface is still the caller's to free. When the texture cannot be
// made, the sprite is stored with its size and a null texture, so the attempt is not repeated by
// each Get.
const Sprite& SpriteStore::Insert(const std::string& key, SDL_Surface* surface, SpriteSlice slice, bool missing) {
    Sprite sprite;
    sprite.width = surface->w;
    sprite.height = surface->h;
    sprite.slice = slice;
    sprite.missing = missing;
    sprite.opaque = AllOpaque(surface);
    sprite.id = NextPictureId();
    sprite.texture = SDL_CreateTextureFromSurface(renderer_, surface);
    // Cloth-sized pictures are drawn as they are; only smaller ones get turned copies.
    if (keepPixels_ && surface->w * surface->h <= 300'000) sprite.pixels = SDL_DuplicateSurface(surface);
    if (sprite.texture) {
        SDL_SetTextureBlendMode(sprite.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(sprite.texture, SDL_ScaleModeLinear);
    } else {
        Log::Error("cannot make a texture for " + key + ": " + SDL_GetError());
    }
    // A new key gets an empty slot, an old one is overwritten in place after its texture and
    // surface are released. References returned earlier stay valid until Clear and then show the
    // new picture, whose fresh id tells caches that it changed.
    auto& slot = sprites_[key];
    if (slot.texture) SDL_DestroyTexture(slot.texture);
    if (slot.pixels) SDL_FreeSurface(slot.pixels);
    slot = sprite;
    return slot;
}

const Sprite& SpriteStore::Missing(const std::string& key) {
    // Insert caches the square under the key, so later lookups stop at the cache and this runs
    // once per key until Clear.
    unknown_.push_back(key);
    Log::Warning("unknown sprite \"" + key + "\", drawn as a magenta square");
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, 0xFFFF00FFu);
    const Sprite& sprite = Insert(key, s, {}, true);
    SDL_FreeSurface(s);
    return sprite;
}

SDL_Surface* SpriteStore::LoadSurface(const std::string& path) {
    // Refused before decoding: no picture, cut short, too large, or misnamed.
    if (const std::string why = CheckPictureFile(path); !why.empty()) {
        // IMG_GetError reads the same SDL error, so callers can log this reason just like a
        // decoder's.
        SDL_SetError("the file %s", why.c_str());
        return nullptr;
    }
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return nullptr;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    return converted;
}

bool SpriteStore::Has(std::string_view key) const { return sprites_.count(std::string(key)) > 0; }

const Sprite& SpriteStore::Get(std::string_view keyView) {
    const std::string key(keyView);
    if (auto it = sprites_.find(key); it != sprites_.end()) return it->second;

    // True only when the key starts with the prefix; the 5 below is its length.
    if (key.rfind(kFilePrefix, 0) == 0) {
        const std::string path = key.substr(5);
        if (SDL_Surface* s = LoadSurface(path)) {
            const Sprite& sprite = Insert(key, s, {});
            SDL_FreeSurface(s);
            return sprite;
        }
        Log::Warning("cannot read picture " + path + " (" + IMG_GetError() + "), showing the default picture");
        // Remember the failure under the key so the file is not retried every frame.
        const Sprite fallback = Get(kDefaultPicture);
        // Drawn afresh because a cached sprite may have kept no pixels to copy.
        SDL_Surface* s = art_.Draw(kDefaultPicture);
        // Not marked missing. A later LoadFile or Adopt for this path replaces it with the real
        // picture.
        const Sprite& sprite = Insert(key, s, fallback.slice);
        SDL_FreeSurface(s);
        return sprite;
    }

    if (const ArtEntry* entry = ArtLibrary::Find(key)) {
        SDL_Surface* s = art_.Draw(key);
        if (s) {
            const Sprite& sprite = Insert(key, s, entry->slice);
            SDL_FreeSurface(s);
            return sprite;
        }
    }
    return Missing(key);
}

// Goes past the cache and draws or decodes again on each call, since a cached sprite may hold only
// a texture.
SDL_Surface* SpriteStore::Pixels(std::string_view keyView) {
    const std::string key(keyView);
    if (key.rfind(kFilePrefix, 0) == 0) return LoadSurface(key.substr(5));
    if (ArtLibrary::Find(key)) return art_.Draw(key);
    return nullptr;
}

std::optional<std::string> SpriteStore::LoadFile(const std::string& path) {
    const std::string abs = AbsolutePath(path);
    // No look at the cache first: a file that changed on disk is picked up under its old key.
    SDL_Surface* s = LoadSurface(abs);
    if (!s) {
        Log::Warning("cannot read picture " + abs + ": " + IMG_GetError());
        return std::nullopt;
    }
    const std::string key = kFilePrefix + abs;
    Insert(key, s, {});
    SDL_FreeSurface(s);
    return key;
}

// The pixels may be smaller than the file's. After Clear, a Get with this key decodes the file
// again at its full size.
std::string SpriteStore::Adopt(const std::string& path, SDL_Surface* pixels) {
    const std::string key = kFilePrefix + AbsolutePath(path);
    Insert(key, pixels, {});
    return key;
}

// The clock is read after a picture is drawn, so a call may overrun by one picture: with a budget
// of 2000 and pictures of 1500 each, it stops after the second, at 3000.
bool SpriteStore::Prewarm(int64_t budgetMicros) {
    const auto start = std::chrono::steady_clock::now();
    auto spent = [&] {
        return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
    };
    const auto& catalogue = ArtLibrary::Catalogue();
    while (prewarmNext_ < catalogue.size()) {
        // The index moves on before drawing, so each entry is tried once, and Clear does not start
        // the round again.
        const ArtEntry& entry = catalogue[prewarmNext_++];
        // Big pictures (cloths, the wheel) take a whole frame or more to draw and are
        // shown one at a time: left to first use.
        if (entry.width * entry.height > 200'000) continue;
        if (!Has(entry.key)) Get(entry.key);
        if (spent() >= budgetMicros) return prewarmNext_ < catalogue.size() || prewarmExtraNext_ < prewarmExtra_.size();
    }
    while (prewarmExtraNext_ < prewarmExtra_.size()) {
        const std::string& key = prewarmExtra_[prewarmExtraNext_++];
        if (!Has(key)) Get(key);
        if (spent() >= budgetMicros) break;
    }
    return prewarmExtraNext_ < prewarmExtra_.size();
}

void SpriteStore::PrewarmAlso(std::vector<std::string> keys) {
    // Removes the keys already handled and keeps those still waiting: with 3 of 5 done, the last 2
    // move to the front and the index returns to 0.
    prewarmExtra_.erase(prewarmExtra_.begin(), prewarmExtra_.begin() + std::ptrdiff_t(prewarmExtraNext_));
    prewarmExtraNext_ = 0;
    for (std::string& k : keys) prewarmExtra_.push_back(std::move(k));
}

}  // namespace spades
