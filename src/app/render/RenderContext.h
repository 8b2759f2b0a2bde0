#pragma once
// Everything drawing needs, over one SDL renderer: fonts, the art, sprites, the text
// cache and the node renderer. OffscreenRenderer is the same over a 1280x720 surface
// with SDL's software renderer: headless runs, tests and screenshots use it.
//
//   spades::OffscreenRenderer out;           // needs no window and no SDL_Init
//   out.SavePng(engine.Root(), "shot.png");  // draws the tree and writes a PNG
#include <memory>
#include <string>

#include "app/render/Art.h"
#include "app/render/Fonts.h"
#include "app/render/NodeRenderer.h"
#include "app/render/Sprites.h"
#include "app/render/TextCache.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace spades {

class Node;

class RenderContext {
public:
    // Its logical size is set to the canvas. With ownsRenderer the context destroys
    // it (after its own textures); otherwise the renderer must outlive the context.
    RenderContext(SDL_Renderer* renderer, bool ownsRenderer);
    virtual ~RenderContext();
    RenderContext(const RenderContext&) = delete;
    RenderContext& operator=(const RenderContext&) = delete;

    // Clears to the letterbox colour and draws the tree (no present).
    void DrawFrame(const Node& root);
    // The canvas as drawn so far, 1280x720 ARGB (caller frees); null on failure.
    SDL_Surface* ReadPixels();
    // PNG of what was drawn last; false (and a log line) when it cannot be written.
    bool WritePng(const std::string& path);

    SDL_Renderer* Renderer() const { return renderer_; }
    FontSet& Fonts() { return fonts_; }
    ArtLibrary& Art() { return art_; }
    SpriteStore& Sprites() { return sprites_; }
    TextCache& Texts() { return texts_; }
    NodeRenderer& Nodes() { return nodes_; }
    bool Software() const { return software_; }

private:
    SDL_Renderer* renderer_;
    bool ownsRenderer_;
    bool software_;  // SDL's software renderer: turned and tinted copies are cached
    FontSet fonts_;
    ArtLibrary art_;
    SpriteStore sprites_;
    TextCache texts_;
    NodeRenderer nodes_;
};

// Holds the offscreen surface; a base ahead of RenderContext so it outlives the renderer.
struct OffscreenSurface {
    OffscreenSurface();
    ~OffscreenSurface();
    OffscreenSurface(const OffscreenSurface&) = delete;
    OffscreenSurface& operator=(const OffscreenSurface&) = delete;
    SDL_Surface* surface = nullptr;
};

class OffscreenRenderer final : private OffscreenSurface, public RenderContext {
public:
    OffscreenRenderer();

    // Draws the tree and returns the surface it was drawn on (owned by this object).
    SDL_Surface* Render(const Node& root);
    // Draws the tree and writes it as PNG.
    bool SavePng(const Node& root, const std::string& path);
    SDL_Surface* Surface() const { return surface; }
};

}  // namespace spades
