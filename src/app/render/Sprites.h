#pragma once
// Sprite keys to textures: generated art on first use, image files decoded once,
// a magenta square (logged once) for a key nobody knows.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/render/Art.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace spades {

// Names every texture made for good, so caches never mistake a reused address.
uint64_t NextPictureId();

struct Sprite {
    SDL_Texture* texture = nullptr;
    SDL_Surface* pixels = nullptr;  // kept for the software renderer's turned copies
    uint64_t id = 0;
    int width = 0, height = 0;
    SpriteSlice slice;
    bool opaque = false;   // every pixel fully opaque: drawn without blending when it can
    bool missing = false;  // the magenta stand-in
};

class SpriteStore {
public:
    // keepPixels holds each sprite's surface too (the software renderer draws turned
    // and tinted copies from it).
    SpriteStore(SDL_Renderer* renderer, ArtLibrary& art, bool keepPixels = false);
    ~SpriteStore();
    SpriteStore(const SpriteStore&) = delete;
    SpriteStore& operator=(const SpriteStore&) = delete;

    // Never null: an unknown key gives the magenta stand-in.
    const Sprite& Get(std::string_view key);
    bool Has(std::string_view key) const;
    // Drops every texture (before the renderer goes).
    void Clear();
    size_t Size() const { return sprites_.size(); }

    // A fresh surface with the sprite's pixels (caller frees); null for an unknown key
    // or an unreadable file.
    SDL_Surface* Pixels(std::string_view key);

    // Decodes (again) the picture file at path and caches it as "file:<absolute path>";
    // nullopt, with a log line, when it is missing or not a picture.
    std::optional<std::string> LoadFile(const std::string& path);
    // Caches pixels decoded elsewhere (scaled, off the frame thread) as the picture of the
    // file at path; returns its key. The surface stays the caller's.
    std::string Adopt(const std::string& path, SDL_Surface* pixels);

    // Draws not-yet-drawn catalogue art (big pictures excepted) until the budget is spent, so
    // a scene that opens later does not stall. Returns false once everything is drawn.
    bool Prewarm(int64_t budgetMicros);
    // Keys outside the catalogue that the prewarm draws after it (the player's deck look).
    void PrewarmAlso(std::vector<std::string> keys);

    // Keys logged as unknown so far (tests read it).
    const std::vector<std::string>& UnknownKeys() const { return unknown_; }

    static std::string AbsolutePath(const std::string& path);

private:
    const Sprite& Insert(const std::string& key, SDL_Surface* surface, SpriteSlice slice, bool missing = false);
    const Sprite& Missing(const std::string& key);
    SDL_Surface* LoadSurface(const std::string& path);

    SDL_Renderer* renderer_;
    ArtLibrary& art_;
    bool keepPixels_;
    std::unordered_map<std::string, Sprite> sprites_;
    std::vector<std::string> unknown_;
    size_t prewarmNext_ = 0;
    std::vector<std::string> prewarmExtra_;
    size_t prewarmExtraNext_ = 0;
};

}  // namespace spades
