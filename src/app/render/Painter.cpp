/*
 * Computes signed distances to simple shapes, makes smooth noise, stamps text onto a float RGBA
 * canvas and converts that canvas to an SDL surface. The ellipse and polygon distances are
 * negative inside. Pixels hold colour multiplied by alpha, so both ways of reading them back
 * divide by alpha first. Text goes from a font mask to a scaled coverage stamp, which is then
 * blended pixel by pixel. Stamps sit in one cache shared by all canvases and keyed by font
 * pointer, so a font's entries must be dropped when it goes.
 */
#include "app/render/Painter.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <tuple>

namespace spades::render {

// Projects the point onto the segment and clamps to its ends; a zero-length segment counts as
// point a. From (0,0) to (10,0), point (13,4) gives 1.3, clamped to 1, so the distance is 5.
float SdSegment(float px, float py, float ax, float ay, float bx, float by) {
    const float pax = px - ax, pay = py - ay, bax = bx - ax, bay = by - ay;
    const float len2 = bax * bax + bay * bay;
    const float h = len2 > 0 ? Clamp01((pax * bax + pay * bay) / len2) : 0;
    const float dx = pax - bax * h, dy = pay - bay * h;
    return std::sqrt(dx * dx + dy * dy);
}

float SdEllipse(float px, float py, float cx, float cy, float rx, float ry) {
    // Scaled-circle estimate, corrected by the gradient length: exact enough for
    // the one-pixel edge at the sizes drawn here.
    const float dx = (px - cx) / rx, dy = (py - cy) / ry;
    // k is 1 on the outline. For radii 10 and a point 15 from the centre, k is 1.5 and g is 0.1,
    // giving 5. The centre returns early because g divides by k.
    const float k = std::sqrt(dx * dx + dy * dy);
    if (k == 0) return -std::min(rx, ry);
    const float gx = dx / rx, gy = dy / ry;
    const float g = std::sqrt(gx * gx + gy * gy) / k;
    return (k - 1) / std::max(g, 1e-6f);
}

// Turns the point by -rot (radians) about the centre, so the unrotated ellipse test can be used.
float SdEllipseRot(float px, float py, float cx, float cy, float rx, float ry, float rot) {
    const float c = std::cos(-rot), s = std::sin(-rot);
    const float dx = px - cx, dy = py - cy;
    return SdEllipse(cx + dx * c - dy * s, cy + dx * s + dy * c, cx, cy, rx, ry);
}

// pts is a flat x, y list, closed from last point to first. Fewer than three points count as far
// outside.
float SdPolygon(float px, float py, const std::vector<float>& pts) {
    const size_t n = pts.size() / 2;
    if (n < 3) return 1e9f;
    float d = 1e9f;
    bool inside = false;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const float xi = pts[2 * i], yi = pts[2 * i + 1], xj = pts[2 * j], yj = pts[2 * j + 1];
        d = std::min(d, SdSegment(px, py, xi, yi, xj, yj));
        // Even-odd crossing test, so winding order does not matter. The first condition also rules
        // out horizontal edges, which would divide by zero.
        if (((yi > py) != (yj > py)) && (px < (xj - xi) * (py - yi) / (yj - yi) + xi)) inside = !inside;
    }
    return inside ? -d : d;
}

float ValueNoise(float x, float y, float cell, uint32_t seed) {
    const float fx = x / cell, fy = y / cell;
    // Floor, not truncation, keeps tx within the cell for negative positions: -3 with cell 10
    // gives ix -1 and tx 0.7.
    const int ix = int(std::floor(fx)), iy = int(std::floor(fy));
    const float tx = fx - ix, ty = fy - iy;
    // The smoothed weights have zero slope at both cell edges, so neighbouring cells join without
    // a crease.
    const float sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
    const float a = Hash01(uint32_t(ix), uint32_t(iy), seed);
    const float b = Hash01(uint32_t(ix + 1), uint32_t(iy), seed);
    const float c = Hash01(uint32_t(ix), uint32_t(iy + 1), seed);
    const float d = Hash01(uint32_t(ix + 1), uint32_t(iy + 1), seed);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

Canvas::Canvas(int width, int height)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), px_(size_t(width_) * height_ * 4, 0.0f) {}

// Returns the colour with alpha divided out. x and y must lie inside the canvas, as the index is
// not checked.
Rgba Canvas::At(int x, int y) const {
    const float* p = &px_[(size_t(y) * width_ + x) * 4];
    if (p[3] <= 0) return Rgba{0, 0, 0, 0};
    return Rgba{p[0] / p[3], p[1] / p[3], p[2] / p[3], p[3]};
}

// Renders in white and keeps only alpha, so one mask serves every colour. Comes back empty for no
// font, no text or an SDL failure.
Canvas::Mask Canvas::RenderMask(TTF_Font* font, const std::string& text) {
    Mask m;
    if (!font || text.empty()) return m;
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return m;
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    if (!c) return m;
    m.w = c->w;
    m.h = c->h;
    m.a.resize(size_t(m.w) * m.h);
    SDL_LockSurface(c);
    for (int y = 0; y < m.h; ++y) {
        // Rows are stepped by pitch, since a surface row may be longer than its pixels.
        const auto* row =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(c->pixels) + size_t(y) * c->pitch);
        for (int x = 0; x < m.w; ++x) m.a[size_t(y) * m.w + x] = float(row[x] >> 24) / 255.0f;
    }
    SDL_UnlockSurface(c);
    SDL_FreeSurface(c);
    return m;
}

namespace {
// Glyph runs scaled to an ink height, kept for the run: a card face stamps the same
// pip ten times and 52 faces share a handful of glyphs.
struct Stamp {
    int w = 0, h = 0;
    std::vector<float> a;
};

std::map<std::tuple<TTF_Font*, std::string, int, int, bool>, Stamp>& StampCache() {
    static std::map<std::tuple<TTF_Font*, std::string, int, int, bool>, Stamp> cache;
    return cache;
}

}  // namespace

// Keys hold the raw pointer, so a new font at the same address would otherwise pick up the old
// font's stamps.
void ForgetFontGlyphs(TTF_Font* font) {
    auto& stamps = StampCache();
    for (auto it = stamps.begin(); it != stamps.end();)
        it = std::get<0>(it->first) == font ? stamps.erase(it) : std::next(it);
}

// Centres the text's ink, not its font line box, on (cx, cy) at the given height. flip turns it by
// 180 degrees.
void Canvas::GlyphFit(TTF_Font* font, const std::string& text, float cx, float cy, float height, Rgba c, bool flip,
                      float maxWidth) {
    if (!font || text.empty() || height <= 0) return;
    // Sizes are keyed in sixteenths of a pixel: heights 20 and 20.02 both give 320 and share the
    // stamp built first. Colour is left out because it is applied when blending.
    const auto key = std::make_tuple(font, text, int(std::lround(height * 16)), int(std::lround(maxWidth * 16)), flip);
    auto& cache = StampCache();
    auto it = cache.find(key);
    if (it == cache.end()) {
        Stamp st;
        const Mask m = RenderMask(font, text);
        // Ink bounds of the run.
        int x0 = m.w, y0 = m.h, x1 = -1, y1 = -1;
        for (int y = 0; y < m.h; ++y)
            for (int x = 0; x < m.w; ++x)
                if (m.a[size_t(y) * m.w + x] > 0.02f) {
                    x0 = std::min(x0, x);
                    x1 = std::max(x1, x);
                    y0 = std::min(y0, y);
                    y1 = std::max(y1, y);
                }
        if (x1 >= 0) {
            const float inkW = float(x1 - x0 + 1), inkH = float(y1 - y0 + 1);
            const float scaleY = height / inkH;
            float scaleX = scaleY;
            // Only the width is squeezed. Ink of 30x20 at height 40 and maxWidth 45 scales by 2
            // vertically but 1.5 across. A maxWidth of 0 means no limit.
            if (maxWidth > 0 && inkW * scaleX > maxWidth) scaleX = maxWidth / inkW;
            const float outW = inkW * scaleX, outH = height;
            // The two extra pixels leave at least one on each side for the soft edge.
            st.w = int(std::ceil(outW)) + 2;
            st.h = int(std::ceil(outH)) + 2;
            st.a.assign(size_t(st.w) * st.h, 0.0f);
            const float left = (st.w - outW) / 2, top = (st.h - outH) / 2;
            auto at = [&](int x, int y) {
                if (x < 0 || y < 0 || x >= m.w || y >= m.h) return 0.0f;
                return m.a[size_t(y) * m.w + x];
            };
            // Bilinear taps, several per pixel when shrinking, so edges stay smooth.
            auto sample = [&](float sx, float sy) {
                const int ix = int(std::floor(sx)), iy = int(std::floor(sy));
                const float tx = sx - ix, ty = sy - iy;
                const float a = at(ix, iy), b = at(ix + 1, iy), cc = at(ix, iy + 1), d = at(ix + 1, iy + 1);
                return (a + (b - a) * tx) + ((cc + (d - cc) * tx) - (a + (b - a) * tx)) * ty;
            };
            const float minScale = std::min(scaleX, scaleY);
            // A scale of 0.3 gives 4x4 taps per pixel, which is also the cap.
            const int ss = minScale < 1 ? std::min(int(std::ceil(1 / minScale)), 4) : 1;
            for (int y = 0; y < st.h; ++y)
                for (int x = 0; x < st.w; ++x) {
                    float u = (x + 0.5f - left) / outW, v = (y + 0.5f - top) / outH;
                    if (flip) {
                        u = 1 - u;
                        v = 1 - v;
                    }
                    float cov = 0;
                    for (int j = 0; j < ss; ++j)
                        for (int i = 0; i < ss; ++i) {
                            const float du = (i + 0.5f) / ss - 0.5f, dv = (j + 0.5f) / ss - 0.5f;
                            // The half pixel is taken off because mask values sit at pixel
                            // centres; dividing by the scale turns tap offsets into mask pixels.
                            cov += sample(x0 + u * inkW - 0.5f + du / scaleX, y0 + v * inkH - 0.5f + dv / scaleY);
                        }
                    st.a[size_t(y) * st.w + x] = cov / float(ss * ss);
                }
        }
        // Text without ink is stored too, as a 0x0 stamp that draws nothing, so it is not rendered
        // again.
        it = cache.emplace(key, std::move(st)).first;
    }
    const Stamp& st = it->second;
    // Stamps land on whole pixels, so the cached coverage is used without resampling.
    const int ox = int(std::lround(cx - st.w / 2.0f)), oy = int(std::lround(cy - st.h / 2.0f));
    for (int y = 0; y < st.h; ++y)
        for (int x = 0; x < st.w; ++x) {
            const float cov = st.a[size_t(y) * st.w + x];
            if (cov > 0) Blend(ox + x, oy + y, c, cov);
        }
}

// The caller owns the returned surface and must free it; null when SDL cannot create it.
SDL_Surface* Canvas::ToSurface() const {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    SDL_LockSurface(s);
    for (int y = 0; y < height_; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + size_t(y) * s->pitch);
        const float* p = &px_[size_t(y) * width_ * 4];
        for (int x = 0; x < width_; ++x, p += 4) {
            const float a = p[3];
            uint32_t r = 0, g = 0, b = 0, A = 0;
            if (a > 0) {
                const float inv = 1.0f / a;
                // Clamping keeps a channel from spilling into its neighbour's byte, and adding 0.5
                // rounds to nearest: 0.5 becomes 128.
                r = uint32_t(Clamp01(p[0] * inv) * 255.0f + 0.5f);
                g = uint32_t(Clamp01(p[1] * inv) * 255.0f + 0.5f);
                b = uint32_t(Clamp01(p[2] * inv) * 255.0f + 0.5f);
                A = uint32_t(Clamp01(a) * 255.0f + 0.5f);
            }
            row[x] = (A << 24) | (r << 16) | (g << 8) | b;
        }
    }
    SDL_UnlockSurface(s);
    return s;
}

}  // namespace spades::render
