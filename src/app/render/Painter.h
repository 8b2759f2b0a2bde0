#pragma once
// A small CPU canvas for drawing the generated art: anti-aliased shapes from
// signed distance functions, gradients, soft shadows and glyphs, composited in
// premultiplied float so layered shapes keep clean edges.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace spades::render {

// Straight (not premultiplied) colour, channels 0..1.
struct Rgba {
    float r = 0, g = 0, b = 0, a = 1;
};

inline Rgba Hex(uint32_t rrggbb, float alpha = 1.0f) {
    return Rgba{float((rrggbb >> 16) & 0xFF) / 255.0f, float((rrggbb >> 8) & 0xFF) / 255.0f,
                float(rrggbb & 0xFF) / 255.0f, alpha};
}
inline Rgba Mix(Rgba a, Rgba b, float t) {
    return Rgba{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
// Towards white / black, keeping alpha.
inline Rgba Lighten(Rgba c, float amount) { return Mix(c, Rgba{1, 1, 1, c.a}, amount); }
inline Rgba Darken(Rgba c, float amount) { return Mix(c, Rgba{0, 0, 0, c.a}, amount); }
inline Rgba WithAlpha(Rgba c, float alpha) {
    c.a = alpha;
    return c;
}

inline float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
inline float SmoothStep(float e0, float e1, float x) {
    const float t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

inline float Len(float x, float y) { return std::sqrt(x * x + y * y); }

// Signed distances (negative inside), in pixels.
inline float SdCircle(float px, float py, float cx, float cy, float r) {
    const float dx = px - cx, dy = py - cy;
    return std::sqrt(dx * dx + dy * dy) - r;
}
inline float SdRoundRect(float px, float py, float cx, float cy, float hw, float hh, float r) {
    r = std::min(r, std::min(hw, hh));
    const float qx = std::fabs(px - cx) - (hw - r);
    const float qy = std::fabs(py - cy) - (hh - r);
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}
float SdSegment(float px, float py, float ax, float ay, float bx, float by);
float SdEllipse(float px, float py, float cx, float cy, float rx, float ry);
// Ellipse turned by rot radians.
float SdEllipseRot(float px, float py, float cx, float cy, float rx, float ry, float rot);
// Closed polygon given as x0,y0,x1,y1,...
float SdPolygon(float px, float py, const std::vector<float>& pts);

// Stateless integer hash noise in [0, 1).
inline float Hash01(uint32_t x, uint32_t y, uint32_t seed) {
    uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return float(h & 0xFFFFFF) / float(0x1000000);
}
// Smooth value noise in [0, 1) with a cell size in pixels.
float ValueNoise(float x, float y, float cell, uint32_t seed);

// Drops the cached glyph runs of a font about to be closed.
void ForgetFontGlyphs(TTF_Font* font);

struct Box {
    int x0, y0, x1, y1;  // half-open pixel bounds
};

class Canvas {
public:
    Canvas(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }

    // Composites colour over the pixel with the given coverage.
    void Blend(int x, int y, Rgba c, float coverage) {
        if (x < 0 || y < 0 || x >= width_ || y >= height_ || coverage <= 0) return;
        const float a = c.a * (coverage > 1 ? 1 : coverage);
        float* p = &px_[(size_t(y) * width_ + x) * 4];
        const float k = 1 - a;
        p[0] = c.r * a + p[0] * k;
        p[1] = c.g * a + p[1] * k;
        p[2] = c.b * a + p[2] * k;
        p[3] = a + p[3] * k;
    }
    // Replaces the pixel outright (straight colour).
    void Set(int x, int y, Rgba c) {
        float* p = &px_[(size_t(y) * width_ + x) * 4];
        p[0] = c.r * c.a;
        p[1] = c.g * c.a;
        p[2] = c.b * c.a;
        p[3] = c.a;
    }
    // Multiplies the pixel's alpha (and its premultiplied colour) by m.
    void MaskAlpha(int x, int y, float m) {
        float* p = &px_[(size_t(y) * width_ + x) * 4];
        p[0] *= m;
        p[1] *= m;
        p[2] *= m;
        p[3] *= m;
    }
    float AlphaAt(int x, int y) const { return px_[(size_t(y) * width_ + x) * 4 + 3]; }
    Rgba At(int x, int y) const;

    Box Clip(float x0, float y0, float x1, float y1) const {
        Box b{int(std::floor(x0)), int(std::floor(y0)), int(std::ceil(x1)), int(std::ceil(y1))};
        b.x0 = std::max(b.x0, 0);
        b.y0 = std::max(b.y0, 0);
        b.x1 = std::min(b.x1, width_);
        b.y1 = std::min(b.y1, height_);
        return b;
    }

    // Fills where sdf < 0 with one pixel of anti-aliasing; paint gives the colour
    // at a point. bounds limit the pixels visited. The distance is tested first at
    // the centre of 8x8 blocks: a block far outside the shape is skipped whole (the
    // distance functions here change by at most ~1.4 per pixel).
    template <class Sdf, class Paint>
    void Fill(Box bounds, Sdf&& sdf, Paint&& paint) {
        ForBlocks(bounds, sdf, 0.5f, [&](int x, int y, float px, float py, bool inside) {
            if (inside) {
                Blend(x, y, paint(px, py), 1);
                return;
            }
            const float d = sdf(px, py);
            if (d < 0.5f) Blend(x, y, paint(px, py), 0.5f - d);
        });
    }
    template <class Sdf>
    void FillSolid(Box bounds, Sdf&& sdf, Rgba c) {
        Fill(bounds, sdf, [c](float, float) { return c; });
    }
    // A soft shadow or glow: full colour well inside, fading over `blur` pixels
    // on both sides of the edge.
    template <class Sdf>
    void Soft(Box bounds, Sdf&& sdf, Rgba c, float blur) {
        ForBlocks(bounds, sdf, blur, [&](int x, int y, float px, float py, bool) {
            const float d = sdf(px, py);
            if (d < blur) Blend(x, y, c, 1 - SmoothStep(-blur, blur, d));
        });
    }

    // Draws a glyph run centred at (cx, cy) with a paint; text is UTF-8.
    // flip turns it half a circle (the lower corner of a card).
    template <class Paint>
    void Text(TTF_Font* font, const std::string& text, float cx, float cy, Paint&& paint, bool flip = false);
    void TextSolid(TTF_Font* font, const std::string& text, float cx, float cy, Rgba c, bool flip = false) {
        Text(
            font, text, cx, cy, [c](float, float) { return c; }, flip);
    }
    // Draws text scaled to `height` pixels tall (ink box), centred; for glyphs
    // whose ink sits off-centre in the font's line box (suits, symbols).
    // maxWidth > 0 squeezes wide runs ("10") horizontally to fit.
    void GlyphFit(TTF_Font* font, const std::string& text, float cx, float cy, float height, Rgba c, bool flip = false,
                  float maxWidth = 0);

    // Converts to a 32-bit surface with straight alpha; the caller frees it.
    SDL_Surface* ToSurface() const;

private:
    // Visits the pixels of bounds block by block, skipping blocks whose centre lies
    // farther outside than reach plus the block's half diagonal (with slack), and
    // telling the visitor when a block lies wholly inside (coverage 1, reach <= 0.5).
    template <class Sdf, class Visit>
    void ForBlocks(Box b, Sdf& sdf, float reach, Visit&& visit) {
        constexpr int kBlock = 8;
        constexpr float kSlack = 1.5f * 5.66f;  // 1.5 x half the block's diagonal
        for (int by = b.y0; by < b.y1; by += kBlock) {
            const int ey = std::min(by + kBlock, b.y1);
            for (int bx = b.x0; bx < b.x1; bx += kBlock) {
                const int ex = std::min(bx + kBlock, b.x1);
                const float d = sdf((bx + ex) * 0.5f, (by + ey) * 0.5f);
                if (d > reach + kSlack) continue;
                const bool inside = reach <= 0.5f && d < -kSlack - 0.5f;
                for (int y = by; y < ey; ++y)
                    for (int x = bx; x < ex; ++x) visit(x, y, x + 0.5f, y + 0.5f, inside);
            }
        }
    }

    // Coverage mask of a text run: width, height and alpha bytes.
    struct Mask {
        int w = 0, h = 0;
        std::vector<float> a;
    };
    static Mask RenderMask(TTF_Font* font, const std::string& text);

    int width_, height_;
    std::vector<float> px_;
};

template <class Paint>
void Canvas::Text(TTF_Font* font, const std::string& text, float cx, float cy, Paint&& paint, bool flip) {
    const Mask m = RenderMask(font, text);
    if (m.w == 0) return;
    const int ox = int(std::lround(cx - m.w / 2.0f));
    const int oy = int(std::lround(cy - m.h / 2.0f));
    for (int y = 0; y < m.h; ++y) {
        for (int x = 0; x < m.w; ++x) {
            const int sx = flip ? m.w - 1 - x : x;
            const int sy = flip ? m.h - 1 - y : y;
            const float cov = m.a[size_t(sy) * m.w + sx];
            if (cov <= 0) continue;
            Blend(ox + x, oy + y, paint(ox + x + 0.5f, oy + y + 0.5f), cov);
        }
    }
}

}  // namespace spades::render
