/*
 * Ties one SDL renderer to the caches that draw with it, and turns what was drawn into a surface
 * or a PNG. A frame goes through DrawFrame to the node renderer; WritePng then reads the pixels
 * back, encodes them and writes the file, so it has to follow a draw. With a null renderer,
 * drawing does nothing and reading back gives null.
 */
#include "app/render/RenderContext.h"

#include <SDL.h>

#include <cmath>

#include "app/platform/Folders.h"
#include "app/render/Letterbox.h"
#include "app/render/PngFile.h"
#include "core/Log.h"

namespace spades {

namespace {
// A null renderer or a failed query counts as not software.
bool IsSoftware(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    return renderer && SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}
}  // namespace

// Members are built in the header's order, so software_ is set before the sprites, texts and nodes
// that take it.
RenderContext::RenderContext(SDL_Renderer* renderer, bool ownsRenderer)
    : renderer_(renderer),
      ownsRenderer_(ownsRenderer),
      software_(IsSoftware(renderer)),
      art_(fonts_),
      sprites_(renderer, art_, software_),
      texts_(renderer, fonts_, software_),
      nodes_(renderer, sprites_, texts_, software_) {
    if (renderer_) SDL_RenderSetLogicalSize(renderer_, int(kCanvasWidth), int(kCanvasHeight));
}

// Textures belong to their renderer, and members are destroyed only after this body, so the caches
// are emptied here while the renderer still exists.
RenderContext::~RenderContext() {
    nodes_.ClearCopies();
    texts_.Clear();
    sprites_.Clear();
    if (ownsRenderer_ && renderer_) SDL_DestroyRenderer(renderer_);
}

void RenderContext::DrawFrame(const Node& root) {
    if (!renderer_) return;
    nodes_.Draw(root);  // clears what it draws anew
}

SDL_Surface* RenderContext::ReadPixels() {
    if (!renderer_) return nullptr;
    // The read covers the viewport: the canvas without the letterbox bars, in output pixels.
    SDL_Rect viewport;
    SDL_RenderGetViewport(renderer_, &viewport);
    float sx = 1, sy = 1;
    SDL_RenderGetScale(renderer_, &sx, &sy);
    // SDL reports the viewport in logical units: 1280x720 at scale 1.5 reads back as 1920x1080.
    const int w = int(std::lround(viewport.w * sx)), h = int(std::lround(viewport.h * sy));
    if (w <= 0 || h <= 0) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) != 0) {
        Log::Warning(std::string("cannot read the frame: ") + SDL_GetError());
        SDL_FreeSurface(s);
        return nullptr;
    }
    return s;
}

bool RenderContext::WritePng(const std::string& path) {
    SDL_Surface* s = ReadPixels();
    if (!s) return false;
    // The renderer's alpha is meaningless in a screenshot: saved opaque.
    const std::vector<uint8_t> png = EncodePng(s, true);
    SDL_FreeSurface(s);
    if (png.empty()) {
        Log::Warning("cannot write screenshot " + path + ": the picture could not be encoded");
        return false;
    }
    return WriteFileAtomically(path, png, false);
}

OffscreenSurface::OffscreenSurface()
    : surface(SDL_CreateRGBSurfaceWithFormat(0, int(kCanvasWidth), int(kCanvasHeight), 32, SDL_PIXELFORMAT_ARGB8888)) {
    if (!surface) Log::Error(std::string("cannot make the offscreen canvas: ") + SDL_GetError());
}

OffscreenSurface::~OffscreenSurface() {
    if (surface) SDL_FreeSurface(surface);
}

// The surface base is built first, so it can be tested here; without it the renderer is null and
// SavePng returns false.
OffscreenRenderer::OffscreenRenderer()
    : OffscreenSurface(), RenderContext(surface ? SDL_CreateSoftwareRenderer(surface) : nullptr, true) {}

SDL_Surface* OffscreenRenderer::Render(const Node& root) {
    DrawFrame(root);
    return surface;
}

bool OffscreenRenderer::SavePng(const Node& root, const std::string& path) {
    DrawFrame(root);
    return WritePng(path);
}

}  // namespace spades
