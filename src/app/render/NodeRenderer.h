#pragma once
// Draws the engine's node tree with an SDL renderer whose logical size is the canvas.
// Reads the tree only: transforms (position, pivot, scale, rotation, mirrored by a
// negative scale), opacity multiplied down the subtree, inactive / zero-scale /
// destroyed nodes skipped with everything under them, child clipping, images (tint,
// fills, 9-slice, aspect), texts and particles.
#include <cstdint>
#include <vector>

#include "app/engine/Engine.h"
#include "app/engine/Geometry.h"
#include "app/render/Transform.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;
struct SDL_Surface;

namespace spades {

class Image;
class Text;
class ParticleBurst;
class SpriteStore;
class TextCache;
struct Sprite;
struct Color;

class NodeRenderer final : public FrameSink {
public:
    // software: the renderer is SDL's software one, and still turned or tinted pictures
    // are drawn from cached copies.
    NodeRenderer(SDL_Renderer* renderer, SpriteStore& sprites, TextCache& texts, bool software = false);

    // Draws the tree over what is there (no clear, no present).
    void Draw(const Node& root) override;

    // Output pixels per canvas unit; texts are rasterised at this scale so they stay
    // sharp in a big window.
    void SetTextScale(float scale) { textScale_ = scale > 0 ? scale : 1; }
    // Drops the cached copies (before the renderer goes).
    void ClearCopies() { copies_.Clear(); }
    size_t CachedCopies() const { return copies_.Size(); }

    struct Stats {
        int nodes = 0;     // nodes drawn
        int quads = 0;     // texture copies issued
        int cachedCopies = 0;  // of them, drawn from a ready turned / tinted copy
    };
    const Stats& LastStats() const { return stats_; }

private:
    struct Tint {
        uint8_t r = 255, g = 255, b = 255, a = 255;
    };

    void DrawNode(const Node& node, float alpha);
    void DrawImage(const Image& image, const Affine& m, float alpha);
    void DrawSliced(const Sprite& sprite, const Image& image, const Rect& rect, const Affine& m, Tint tint);
    void DrawRadial(const Sprite& sprite, const Image& image, const Rect& rect, const Affine& m, Tint tint);
    void DrawText(const Text& text, const Affine& m, float alpha);
    void DrawParticles(const ParticleBurst& burst, const Affine& m, float alpha);
    // One texture (or part of it) over a rectangle of a node's own space.
    // pixels and id (both optional) let the software path use a cached copy.
    void Quad(SDL_Texture* texture, const SDL_Rect* src, const Rect& own, const Affine& m, Tint tint, bool opaque,
              SDL_Surface* pixels = nullptr, uint64_t id = 0);
    // Pushes a clip of the node's rectangle (its screen bounds); false when nothing is left.
    bool PushClip(const Rect& own, const Affine& m);
    void PopClip();

    static Tint MakeTint(const Color& c, float alpha);

    SDL_Renderer* renderer_;
    SpriteStore& sprites_;
    TextCache& texts_;
    bool software_;
    TransformCache copies_;
    float textScale_ = 1;
    Stats stats_;
    struct ClipRect {
        int x, y, w, h;
    };
    std::vector<ClipRect> clips_;
};

}  // namespace spades
