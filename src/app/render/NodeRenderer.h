#pragma once
// Draws the engine's node tree with an SDL renderer whose logical size is the canvas.
// Reads the tree only: transforms (position, pivot, scale, rotation, mirrored by a
// negative scale), opacity multiplied down the subtree, inactive / zero-scale /
// destroyed nodes skipped with everything under them, child clipping, images (tint,
// fills, 9-slice, aspect), texts and particles.
#include <SDL_rect.h>

#include <array>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/engine/Engine.h"
#include "app/engine/Geometry.h"
#include "app/render/Transform.h"

struct SDL_Renderer;
struct SDL_Texture;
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
    // Software only: keep the frame's still start as one picture (on by default). Off,
    // every frame is drawn in full (benchmarks of the whole cost).
    void KeepStillPart(bool on) { keepStill_ = on; }
    // Drops the cached copies and composed backdrops (before the renderer goes).
    void ClearCopies();
    size_t CachedCopies() const { return copies_.Size(); }

    struct Stats {
        int nodes = 0;              // nodes drawn
        int quads = 0;              // texture copies issued
        int cachedCopies = 0;       // of them, drawn from a ready turned / tinted copy
        int rects = 0;              // plain colour rectangles filled
        int backdropsComposed = 0;  // backdrops drawn afresh into their picture this frame
        bool coverReused = false;   // the frame's still start came from its kept picture
        bool coverMade = false;     // a kept picture was drawn afresh (or over the one below)
        bool partial = false;       // only decorations changed: their rectangles alone were drawn
        int redrawnPixels = 0;      // of a partial frame (0: nothing changed at all)
    };
    const Stats& LastStats() const { return stats_; }

private:
    struct Tint {
        uint8_t r = 255, g = 255, b = 255, a = 255;
    };

    void DrawNode(const Node& node, float alpha);
    void DrawChildren(const Node& node, const Affine& m, float alpha);
    void DrawBackdrop(const Node& node, const Affine& m, float alpha);
    // A plain colour over an axis-aligned rectangle; false when the transform turns it.
    bool FillPlain(const Rect& own, const Affine& m, Tint tint);
    void DrawImage(const Image& image, const Affine& m, float alpha);
    void DrawSliced(const Sprite& sprite, const Image& image, const Rect& rect, const Affine& m, Tint tint);
    void DrawRadial(const Sprite& sprite, const Image& image, const Rect& rect, const Affine& m, Tint tint);
    void DrawText(const Text& text, const Affine& m, float alpha);
    void DrawParticles(const ParticleBurst& burst, const Affine& m, float alpha);
    // Measuring: the draw calls only widen measured_ by the screen box they would cover
    // (a particle adds a box of its own: sparkles far apart are redrawn apart).
    void Measure(const Rect& own, const Affine& m);
    std::vector<SDL_Rect> MeasureDecoration(const Node& node);
    SDL_Rect MeasureOwn(const Node& node);
    bool measureOwnOnly_ = false;
    bool partialPass_ = false;  // drawing one rectangle of a partial frame
    // One texture (or part of it) over a rectangle of a node's own space.
    // pixels and id (both optional) let the software path use a cached copy.
    void Quad(SDL_Texture* texture, const SDL_Rect* src, const Rect& own, const Affine& m, Tint tint, bool opaque,
              SDL_Surface* pixels = nullptr, uint64_t id = 0);
    // Pushes a clip of the node's rectangle (its screen bounds); false when nothing is left.
    bool PushClip(const Rect& own, const Affine& m);
    void PopClip();

    static Tint MakeTint(const Color& c, float alpha);
    static uint32_t Rgb24(Tint t) { return uint32_t(t.r) << 16 | uint32_t(t.g) << 8 | t.b; }

    // A still 9-slice panel at one size and tint, composed once (software renderer).
    // Key: sprite id, size, the inner edges on screen and in the picture, the tint.
    using SlicedKey = std::array<int64_t, 12>;
    struct SlicedEntry {
        SDL_Texture* texture = nullptr;
        SDL_Surface* pixels = nullptr;  // the same picture (a panel's copy), for drawing it faded
        int64_t lastUsed = 0;
    };
    // Software: pieces of a picture stretched over dst (each piece's `to` within it) and
    // tinted in our own loop, then drawn with one plain blend: SDL's stretched or tinted
    // blends run its slowest per-pixel loop. False: draw it the usual way.
    struct Piece {
        SDL_Rect src, to;
    };
    bool StretchPieces(SDL_Surface* pixels, const Piece* pieces, int count, const SDL_Rect& dst, Tint tint);
    static bool StretchInto(SDL_Surface* pixels, const Piece* pieces, int count, Tint tint, void* out, int pitch, int w,
                            int h, bool nearest);
    // Each node's own look last frame, and the nodes whose own look changed since.
    std::unordered_map<const Node*, uint64_t> lastOwn_;
    std::unordered_set<const Node*> changed_;
    bool drawingChanged_ = false;
    SDL_Texture* scratch_ = nullptr;
    const SlicedEntry* SlicedCopy(const SlicedKey& key, const Sprite& sprite, const std::array<int, 4>& us,
                                  const std::array<int, 4>& vs);
    std::map<SlicedKey, SlicedEntry> sliced_;
    // One canvas-sized picture per translucent plain colour in use (software renderer).
    SDL_Texture* PlainColour(uint32_t rgb);
    std::map<uint32_t, SlicedEntry> colours_;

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
    // One composed picture per backdrop node, dropped when not drawn for a while.
    struct ComposedBackdrop {
        const Node* node = nullptr;
        uint64_t look = 0;
        SDL_Texture* texture = nullptr;
        int64_t lastFrame = 0;
    };
    std::vector<ComposedBackdrop> backdrops_;
    SDL_Texture* target_ = nullptr;  // where drawing goes now (null: the screen)
    void SetTarget(SDL_Texture* texture);

    // The frozen part: in software, the longest run of the frame from the start that
    // stayed the same is kept as one picture and drawn as one copy while it stays so
    // (a dimmed table under the scorecard, a lobby whose timer alone ticks).
    struct Visited {
        const Node* node;
        uint64_t look;                // of everything drawn up to and including this node's own part
        bool eligible;                // a place the frozen part may end
        uint64_t own = 0;             // its own part's look alone
        bool inDecoration = false;    // under a decoration, which stands for it
        SDL_Rect bounds{0, 0, 0, 0};  // of its own part on screen (not in decorations)
    };
    static constexpr size_t kFewestFrozen = 8;
    void WalkOrder(const Node& node, float alpha, bool eligible, uint64_t& look, uint64_t* still);
    // True when only decorations changed since the last frame: dirty is then what to redraw.
    bool PlanFrozenPart(const Node& root, std::vector<SDL_Rect>& dirty);
    void FinishCover();
    void CopyCover();
    void CopyTexture(SDL_Texture* texture);
    // Reuse: the kept picture is copied and drawing goes on after its node. Compose: drawn
    // afresh up to its node. Extend: a copy of the picture below, drawn on up to its node.
    enum class CoverMode { None, Reuse, Compose, Extend };
    CoverMode coverMode_ = CoverMode::None;
    std::vector<Visited> order_, lastOrder_;

    // The last whole frame (software): when nothing but decorations changed since, the
    // next frame redraws only the rectangles they covered then and cover now, over it.
    struct DecorationSeen {
        const Node* node;
        uint64_t look;  // of its subtree
        std::vector<SDL_Rect> bounds;
        size_t at = 0;  // the place in the drawing order where it starts
    };
    std::vector<DecorationSeen> decorations_, lastDecorations_;
    uint64_t stillLook_ = 0, lastStillLook_ = 0;  // everything but the decorations
    SDL_Texture* frameTexture_ = nullptr;
    SDL_Texture* screen_ = nullptr;  // where a frame is drawn: frameTexture_ or the screen
    bool frameValid_ = false;
    int outW_ = 0, outH_ = 0;  // the screen's size at the last frame
    bool measuring_ = false;
    bool inDecoration_ = false;

    SDL_Rect measured_{0, 0, 0, 0};
    std::vector<SDL_Rect> measuredEach_;
    bool measureEach_ = false;
    // Plans a frame where only decorations changed; false when it must be drawn whole.
    bool PlanPartial(std::vector<SDL_Rect>& dirty);
    std::vector<SDL_Rect> dirty_;
    // Nodes (or decorations) that drew a picture directly (no copy yet) last frame: drawn
    // again from the copy in the next, as a whole draw would show them.
    std::vector<const Node*> drewDirectNodes_, lastDrewDirectNodes_;
    bool decorationDirect_ = false;
    bool ownDirect_ = false;
    // Kept pictures of the frame's start, each up to its node; one above another holds
    // more of the frame (the lobby, then a popup at rest over it), so when the popup
    // changes the lobby's picture is still there.
    struct CoverLevel {
        SDL_Texture* texture = nullptr;
        const Node* node = nullptr;
        uint64_t look = 0;
    };
    static constexpr size_t kMostCovers = 3;
    std::vector<CoverLevel> covers_;
    std::vector<SDL_Texture*> spareCovers_;
    const Visited* FindVisited(const Node* node) const;
    // This frame's kept picture is covers_[level]; the drawing skips up to skipTo (null:
    // nothing skipped).
    void UseCover(int level, const Node* skipTo);
    SDL_Texture* CoverTexture();
    void DropCovers(int from);  // the levels from `from` up
    // The top picture out of date in a few small places (a timer ticking under a popup at
    // rest): drawn again there alone, up to its node.
    void RepairTopCover(const Node& root);
    std::vector<SDL_Rect> pendingRepair_;  // places of the top picture drawn without their copies
    const Node* stopAt_ = nullptr;         // drawing stops after this node's own part
    bool stopped_ = false;
    int coverLevel_ = 0;
    std::vector<const Node*> coverDirectNodes_;
    bool coverDirect_ = false;     // a decoration went into the picture composed this frame without its copy
    const Node* cover_ = nullptr;  // the frozen part's last node this frame
    const Node* skipTo_ = nullptr;
    std::vector<const Node*> skipAncestors_;
    bool skipping_ = false;
    bool keepStill_ = true;
    SDL_Texture* coverTexture_ = nullptr;
    int64_t frame_ = 0;
    bool composing_ = false;
};

}  // namespace spades
