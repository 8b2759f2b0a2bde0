#pragma once
// Turned, scaled and tinted copies of pictures, and a cache of them for the software
// renderer: SDL's own software rotation builds scratch surfaces on every draw, and its
// colour- and alpha-modulated blits are several times slower than plain ones, so a card
// lying still at an angle, or a glow at a fixed opacity, is drawn from a copy made once.
#include <cstddef>
#include <cstdint>
#include <unordered_map>

struct SDL_Surface;
struct SDL_Texture;
struct SDL_Renderer;
struct SDL_Rect;

namespace spades {

struct TransformJob {
    int srcX = 0, srcY = 0, srcW = 0, srcH = 0;  // the part of the source picture
    float width = 0, height = 0;                 // its size on screen, pixels
    float angle = 0;                             // clockwise degrees on screen
    bool flipVertical = false;
    uint8_t r = 255, g = 255, b = 255;  // tint
    uint8_t a = 255;                    // opacity, baked into the copy's alpha
};

// A new ARGB surface (straight alpha) holding the part turned about its centre, its
// size the turned rectangle's bounds plus a pixel of soft edge; bilinear sampling.
SDL_Surface* TransformSurface(SDL_Surface* source, const TransformJob& job);

class TransformCache {
public:
    // Copies not drawn for this many frames are dropped.
    static constexpr int64_t kKeepFrames = 90;

    explicit TransformCache(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~TransformCache();
    TransformCache(const TransformCache&) = delete;
    TransformCache& operator=(const TransformCache&) = delete;

    struct Copy {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
    };
    // The copy for this source and job; made when the same one was asked for in the
    // previous frame too (a still card), so moving ones never fill the cache. Null:
    // draw directly this frame.
    // sourceId names the source picture for good (a texture address can be reused).
    // recurring: also made when asked for again within kKeepFrames (a decoration's
    // pulse comes back to the same steps).
    const Copy* Get(uint64_t sourceId, SDL_Surface* source, const TransformJob& job, bool recurring = false);
    void EndFrame();
    void Clear();
    // Off: only copies already made are given (a frame drawn in several passes draws each
    // picture the same way in all of them).
    void MakeNew(bool on) { makeNew_ = on; }
    size_t Size() const;

private:
    struct Key {
        uint64_t source;
        int srcX, srcY, srcW, srcH, w, h, angle;
        bool flip;
        uint32_t argb;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };
    struct Entry {
        Copy copy;
        int64_t lastUsed = 0;
    };
    SDL_Renderer* renderer_;
    std::unordered_map<Key, Entry, KeyHash> entries_;
    int64_t frame_ = 0;
    bool makeNew_ = true;
};

}  // namespace spades
