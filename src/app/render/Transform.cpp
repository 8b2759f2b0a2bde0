#include "app/render/Transform.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace spades {

namespace {
struct Premul {
    float r = 0, g = 0, b = 0, a = 0;
};

inline Premul Texel(const SDL_Surface* s, const SDL_Rect& area, int x, int y) {
    if (x < area.x || y < area.y || x >= area.x + area.w || y >= area.y + area.h) return {};
    const uint32_t p = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + size_t(y) * s->pitch)[x];
    const float a = float(p >> 24) * (1.0f / 255.0f);
    return Premul{float((p >> 16) & 0xFF) * a, float((p >> 8) & 0xFF) * a, float(p & 0xFF) * a, a};
}

inline Premul Bilinear(const SDL_Surface* s, const SDL_Rect& area, float sx, float sy) {
    const int ix = int(std::floor(sx)), iy = int(std::floor(sy));
    const float tx = sx - ix, ty = sy - iy;
    const Premul a = Texel(s, area, ix, iy), b = Texel(s, area, ix + 1, iy);
    const Premul c = Texel(s, area, ix, iy + 1), d = Texel(s, area, ix + 1, iy + 1);
    const float wa = (1 - tx) * (1 - ty), wb = tx * (1 - ty), wc = (1 - tx) * ty, wd = tx * ty;
    return Premul{a.r * wa + b.r * wb + c.r * wc + d.r * wd, a.g * wa + b.g * wb + c.g * wc + d.g * wd,
                  a.b * wa + b.b * wb + c.b * wc + d.b * wd, a.a * wa + b.a * wb + c.a * wc + d.a * wd};
}
}  // namespace

SDL_Surface* TransformSurface(SDL_Surface* source, const TransformSpec& spec) {
    if (!source || spec.width < 0.5f || spec.height < 0.5f || spec.srcW <= 0 || spec.srcH <= 0) return nullptr;
    SDL_Surface* src = source;
    if (source->format->format != SDL_PIXELFORMAT_ARGB8888) {
        src = SDL_ConvertSurfaceFormat(source, SDL_PIXELFORMAT_ARGB8888, 0);
        if (!src) return nullptr;
    }
    const float rad = spec.angle * 3.14159265358979f / 180.0f;
    const float cs = std::cos(rad), sn = std::sin(rad);
    const float bw = std::fabs(spec.width * cs) + std::fabs(spec.height * sn);
    const float bh = std::fabs(spec.width * sn) + std::fabs(spec.height * cs);
    const int ow = int(std::ceil(bw)) + 2, oh = int(std::ceil(bh)) + 2;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, ow, oh, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out) {
        if (src != source) SDL_FreeSurface(src);
        return nullptr;
    }
    SDL_FillRect(out, nullptr, 0);
    const SDL_Rect area{spec.srcX, spec.srcY, spec.srcW, spec.srcH};
    const float kx = float(spec.srcW) / spec.width, ky = float(spec.srcH) / spec.height;
    // Shrinking by more than a quarter: several samples a pixel, or edges shimmer.
    const int ss = std::max(kx, ky) > 1.34f ? 2 : 1;
    const float cx = ow / 2.0f, cy = oh / 2.0f;
    const float hw = spec.width / 2 + 1, hh = spec.height / 2 + 1;
    const float tr = spec.r / 255.0f, tg = spec.g / 255.0f, tb = spec.b / 255.0f;
    SDL_LockSurface(src);
    SDL_LockSurface(out);
    for (int y = 0; y < oh; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out->pixels) + size_t(y) * out->pitch);
        for (int x = 0; x < ow; ++x) {
            Premul acc;
            for (int j = 0; j < ss; ++j)
                for (int i = 0; i < ss; ++i) {
                    const float dx = x + (i + 0.5f) / ss - cx, dy = y + (j + 0.5f) / ss - cy;
                    // Back from the screen into the rectangle's own axes.
                    const float lx = dx * cs + dy * sn;
                    float ly = -dx * sn + dy * cs;
                    if (std::fabs(lx) > hw || std::fabs(ly) > hh) continue;
                    if (spec.flipVertical) ly = -ly;
                    const float sx = spec.srcX + (lx + spec.width / 2) * kx - 0.5f;
                    const float sy = spec.srcY + (ly + spec.height / 2) * ky - 0.5f;
                    const Premul p = Bilinear(src, area, sx, sy);
                    acc.r += p.r;
                    acc.g += p.g;
                    acc.b += p.b;
                    acc.a += p.a;
                }
            const float n = 1.0f / float(ss * ss);
            const float a = acc.a * n;
            if (a <= 0.002f) continue;
            const float inv = n / a;
            const uint32_t A = uint32_t(std::min(a, 1.0f) * 255.0f + 0.5f);
            const uint32_t R = uint32_t(std::min(acc.r * inv * tr, 255.0f) + 0.5f);
            const uint32_t G = uint32_t(std::min(acc.g * inv * tg, 255.0f) + 0.5f);
            const uint32_t B = uint32_t(std::min(acc.b * inv * tb, 255.0f) + 0.5f);
            row[x] = (A << 24) | (std::min(R, 255u) << 16) | (std::min(G, 255u) << 8) | std::min(B, 255u);
        }
    }
    SDL_UnlockSurface(out);
    SDL_UnlockSurface(src);
    if (src != source) SDL_FreeSurface(src);
    return out;
}

size_t TransformCache::KeyHash::operator()(const Key& k) const {
    size_t h = std::hash<uint64_t>()(k.source);
    for (int v : {k.srcX, k.srcY, k.srcW, k.srcH, k.w, k.h, k.angle, int(k.flip), int(k.rgb)})
        h = h * 1000003u ^ std::hash<int>()(v);
    return h;
}

TransformCache::~TransformCache() { Clear(); }

void TransformCache::Clear() {
    for (auto& [key, e] : entries_)
        if (e.copy.texture) SDL_DestroyTexture(e.copy.texture);
    entries_.clear();
}

size_t TransformCache::Size() const {
    size_t n = 0;
    for (const auto& [key, e] : entries_) n += e.copy.texture != nullptr;
    return n;
}

const TransformCache::Copy* TransformCache::Get(uint64_t sourceId, SDL_Surface* source, const TransformSpec& spec) {
    if (!source) return nullptr;
    const Key key{sourceId,
                  spec.srcX,
                  spec.srcY,
                  spec.srcW,
                  spec.srcH,
                  int(std::lround(spec.width * 4)),
                  int(std::lround(spec.height * 4)),
                  int(std::lround(std::fmod(spec.angle + 720.0f, 360.0f) * 8)),
                  spec.flipVertical,
                  (uint32_t(spec.r) << 16) | (uint32_t(spec.g) << 8) | spec.b};
    auto [it, fresh] = entries_.try_emplace(key);
    Entry& e = it->second;
    const bool stillSincePrevious = !fresh && e.lastUsed == frame_ - 1;
    const bool seenThisFrame = !fresh && e.lastUsed == frame_;
    e.lastUsed = frame_;
    if (e.copy.texture) return &e.copy;
    if (!stillSincePrevious && !seenThisFrame) return nullptr;
    TransformSpec exact = spec;
    exact.width = key.w / 4.0f;
    exact.height = key.h / 4.0f;
    exact.angle = key.angle / 8.0f;
    SDL_Surface* s = TransformSurface(source, exact);
    if (!s) return nullptr;
    e.copy.texture = SDL_CreateTextureFromSurface(renderer_, s);
    e.copy.width = s->w;
    e.copy.height = s->h;
    SDL_FreeSurface(s);
    if (!e.copy.texture) return nullptr;
    SDL_SetTextureBlendMode(e.copy.texture, SDL_BLENDMODE_BLEND);
    return &e.copy;
}

void TransformCache::EndFrame() {
    ++frame_;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            if (it->second.copy.texture) SDL_DestroyTexture(it->second.copy.texture);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace spades
