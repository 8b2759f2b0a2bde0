/*
 * Makes turned, scaled, flipped and tinted copies of pictures in software and keeps them as
 * textures. TransformSurface premultiplies the source part, maps each output pixel back into it
 * and averages bilinear taps. TransformCache decides when such a copy is worth making: Get notes
 * each sighting of a picture and pose, and renders once the pose repeats. EndFrame must run once
 * per frame, as both that decision and the eviction count in frames.
 */
#include "app/render/Transform.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace spades {

namespace {
// Premultiplied 8-bit texels of the source part with a transparent border of one
// texel, so bilinear taps at the edges need no bounds checks and fade out smoothly.
struct Texels {
    int w = 0, h = 0;  // including the border
    std::vector<uint32_t> px;
    // Unchecked: x and y must lie inside the bordered grid.
    uint32_t At(int x, int y) const { return px[size_t(y) * size_t(w) + size_t(x)]; }
};

// The area must already lie inside the surface, which must be ARGB8888. A 10x6 area gives a 12x8
// grid.
Texels Premultiplied(SDL_Surface* src, const SDL_Rect& area) {
    Texels t;
    t.w = area.w + 2;
    t.h = area.h + 2;
    t.px.assign(size_t(t.w) * size_t(t.h), 0u);
    for (int y = 0; y < area.h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(src->pixels) +
                                                            size_t(area.y + y) * src->pitch) +
                          area.x;
        // One row down and one column in, which leaves the border at zero.
        uint32_t* out = &t.px[size_t(y + 1) * size_t(t.w) + 1];
        for (int x = 0; x < area.w; ++x) {
            const uint32_t p = row[x];
            const uint32_t a = p >> 24;
            // Opaque texels need no scaling, and clear ones keep the zero they were filled with.
            if (a == 255) {
                out[x] = p;
            } else if (a != 0) {
                // Red and blue are scaled in one multiplication, 16 bits apart. The largest lane
                // is 255 * 254 + 128 = 64898, so neither spills over. A channel of 200 at alpha
                // 128 becomes (25600 + 128) >> 8 = 100.
                const uint32_t rb = (((p & 0x00FF00FFu) * a + 0x00800080u) >> 8) & 0x00FF00FFu;
                const uint32_t g = (((p & 0x0000FF00u) * a + 0x00008000u) >> 8) & 0x0000FF00u;
                out[x] = (a << 24) | rb | g;
            }
        }
    }
    return t;
}

// Bilinear tap on premultiplied texels; fx, fy in 1/256 texel. Returns premultiplied
// channels scaled by 256 (two lanes per word: alpha/green and red/blue).
inline void Tap(const Texels& t, int x, int y, uint32_t fx, uint32_t fy, uint32_t& agOut, uint32_t& rbOut) {
    const uint32_t p00 = t.At(x, y), p10 = t.At(x + 1, y), p01 = t.At(x, y + 1), p11 = t.At(x + 1, y + 1);
    // The weights sum to exactly 256: fx 128 and fy 64 give 32, 96, 32 and 96. A lane therefore
    // reaches at most 255 * 256 = 65280 and stays within its 16 bits.
    const uint32_t w11 = (fx * fy) >> 8, w10 = fx - w11, w01 = fy - w11, w00 = 256 - fx - fy + w11;
    const uint32_t m = 0x00FF00FFu;
    rbOut = (p00 & m) * w00 + (p10 & m) * w10 + (p01 & m) * w01 + (p11 & m) * w11;
    agOut = ((p00 >> 8) & m) * w00 + ((p10 >> 8) & m) * w10 + ((p01 >> 8) & m) * w01 + ((p11 >> 8) & m) * w11;
}
}  // namespace

// Returns a new surface for the caller to free, with the picture centred in it, or null for an
// empty job or a failed allocation. The source is not changed.
SDL_Surface* TransformSurface(SDL_Surface* source, const TransformJob& job) {
    if (!source || job.width < 0.5f || job.height < 0.5f || job.srcW <= 0 || job.srcH <= 0) return nullptr;
    SDL_Surface* src = source;
    if (source->format->format != SDL_PIXELFORMAT_ARGB8888) {
        src = SDL_ConvertSurfaceFormat(source, SDL_PIXELFORMAT_ARGB8888, 0);
        if (!src) return nullptr;
    }
    SDL_Rect area{job.srcX, job.srcY, job.srcW, job.srcH};
    SDL_Rect whole{0, 0, src->w, src->h};
    // The clipped part is still stretched over the job's full width and height, because the scale
    // below is taken from the clipped size.
    SDL_IntersectRect(&area, &whole, &area);
    SDL_LockSurface(src);
    const Texels tex = Premultiplied(src, area);
    SDL_UnlockSurface(src);
    // Only the converted copy is freed here, never the caller's surface.
    if (src != source) SDL_FreeSurface(src);

    const float rad = job.angle * 3.14159265358979f / 180.0f;
    const float cs = std::cos(rad), sn = std::sin(rad);
    // The box that holds the turned rectangle, plus a pixel on each side for the soft edge: 100x50
    // at angle 0 gives 102x52.
    const float bw = std::fabs(job.width * cs) + std::fabs(job.height * sn);
    const float bh = std::fabs(job.width * sn) + std::fabs(job.height * cs);
    const int ow = int(std::ceil(bw)) + 2, oh = int(std::ceil(bh)) + 2;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, ow, oh, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out) return nullptr;
    SDL_FillRect(out, nullptr, 0);

    // Source texels per output pixel, which also set the taps below: 200 texels shown 80 wide give
    // 2.5, so 3 taps each way and 9 in all. Ratios up to 1.25 need just one.
    const float kx = float(area.w) / job.width, ky = float(area.h) / job.height;
    // Shrinking: several taps a pixel (about one per source texel), or edges shimmer.
    const int ss = std::clamp(int(std::ceil(std::max(kx, ky) - 0.25f)), 1, 4);
    const float cx = ow / 2.0f, cy = oh / 2.0f;
    const float fy = job.flipVertical ? -1.0f : 1.0f;
    // Output pixel -> source texel (in the bordered texel grid): an affine map.
    // local = R(-angle) * (p - centre); texel = (local + half size) * k + border - 0.5
    const float ux = cs * kx, uy = sn * kx;             // d(texel x) per output x, per output y
    const float vx = -sn * ky * fy, vy = cs * ky * fy;  // d(texel y) per output x, per output y
    // The centre of the output falls on the centre of the source part: 10 texels give 5.5, midway
    // between grid columns 5 and 6, which are source columns 4 and 5.
    const float tx0 = area.w / 2.0f + 1 - 0.5f, ty0 = area.h / 2.0f + 1 - 0.5f;
    // Staying below these limits keeps the tap's right and lower neighbours inside the grid.
    const float limitX = float(tex.w - 1), limitY = float(tex.h - 1);
    // One is added so that the shift by 8 later is exact at both ends: 255 becomes 256 and leaves
    // the colour alone, 0 becomes 1 and gives black.
    const uint32_t tr = job.r + 1u, tg = job.g + 1u, tb = job.b + 1u;
    const uint32_t opacity = job.a;
    const float step = 1.0f / ss;

    SDL_LockSurface(out);
    for (int y = 0; y < oh; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out->pixels) + size_t(y) * out->pitch);
        for (int x = 0; x < ow; ++x) {
            uint32_t accA = 0, accR = 0, accG = 0, accB = 0;
            for (int j = 0; j < ss; ++j)
                for (int i = 0; i < ss; ++i) {
                    const float dx = x + (i + 0.5f) * step - cx, dy = y + (j + 0.5f) * step - cy;
                    const float sx = tx0 + dx * ux + dy * uy;
                    const float sy = ty0 + dx * vx + dy * vy;
                    // A tap outside adds nothing but still counts in the divisor, so pixels at the
                    // rim become partly transparent.
                    if (sx < 0 || sy < 0 || sx >= limitX || sy >= limitY) continue;
                    const int ix = int(sx), iy = int(sy);
                    const uint32_t fx = uint32_t((sx - ix) * 256.0f), fyy = uint32_t((sy - iy) * 256.0f);
                    uint32_t ag = 0, rb = 0;
                    Tap(tex, ix, iy, fx, fyy, ag, rb);
                    // Each lane is 256 times too large, so its upper byte is the channel value.
                    accA += ag >> 24;
                    accG += (ag & 0xFFFFu) >> 8;
                    accR += rb >> 24;
                    accB += (rb & 0xFFFFu) >> 8;
                }
            const int n = ss * ss;
            const uint32_t a = accA / uint32_t(n);
            // The surface was cleared to transparent, so skipped pixels are already right, and the
            // division by a below cannot meet zero.
            if (a == 0) continue;
            // Opacity changes only the alpha written out: 200 at opacity 128 gives 100. The colour
            // below is divided by the alpha before opacity, or faded copies would come out too
            // bright.
            const uint32_t shown = (std::min(a, 255u) * opacity + 127u) / 255u;
            if (shown == 0) continue;
            // Back to straight alpha, tinted.
            auto chan = [&](uint32_t acc, uint32_t tint) {
                const uint32_t v = (acc / uint32_t(n)) * 255u / a;
                return std::min((v * tint) >> 8, 255u);
            };
            row[x] = (shown << 24) | (chan(accR, tr) << 16) | (chan(accG, tg) << 8) | chan(accB, tb);
        }
    }
    SDL_UnlockSurface(out);
    return out;
}

size_t TransformCache::KeyHash::operator()(const Key& k) const {
    size_t h = std::hash<uint64_t>()(k.source);
    // Each step multiplies before mixing in the next value, so swapped fields, such as width and
    // height, normally hash differently.
    for (int v : {k.srcX, k.srcY, k.srcW, k.srcH, k.w, k.h, k.angle, int(k.flip), int(k.argb)})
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
    // Entries without a texture are only sightings and are not counted.
    for (const auto& [key, e] : entries_) n += e.copy.texture != nullptr;
    return n;
}

// Null means no copy is ready and the caller has to manage without one. A returned copy belongs to
// the cache and lasts until EndFrame evicts it or Clear runs.
const TransformCache::Copy* TransformCache::Get(uint64_t sourceId, SDL_Surface* source, const TransformJob& job,
                                                bool recurring) {
    if (!source) return nullptr;
    // Sizes are rounded to quarter pixels and angles to eighths of a degree, so tiny differences
    // share a copy: width 100.1 becomes 400, and angle -15 becomes 345 * 8 = 2760.
    const Key key{sourceId,
                  job.srcX,
                  job.srcY,
                  job.srcW,
                  job.srcH,
                  int(std::lround(job.width * 4)),
                  int(std::lround(job.height * 4)),
                  int(std::lround(std::fmod(job.angle + 720.0f, 360.0f) * 8)),
                  job.flipVertical,
                  (uint32_t(job.a) << 24) | (uint32_t(job.r) << 16) | (uint32_t(job.g) << 8) | job.b};
    auto [it, fresh] = entries_.try_emplace(key);
    Entry& e = it->second;
    // Both tests must read lastUsed before it is set to the current frame.
    const bool stillSincePrevious = !fresh && e.lastUsed == frame_ - 1;
    const bool seenThisFrame = !fresh && e.lastUsed == frame_;
    e.lastUsed = frame_;
    if (e.copy.texture) return &e.copy;
    if (!makeNew_) return nullptr;
    // A first sighting never renders, so a moving picture does not make a texture for each pose it
    // passes through. A second one in the same or the next frame does; after a longer gap, only a
    // recurring picture does.
    if (!stillSincePrevious && !seenThisFrame && (fresh || !recurring)) return nullptr;
    // Rendered from the rounded key rather than the job, so the copy does not depend on which of
    // the matching jobs came first.
    TransformJob exact = job;
    exact.width = key.w / 4.0f;
    exact.height = key.h / 4.0f;
    exact.angle = key.angle / 8.0f;
    SDL_Surface* s = TransformSurface(source, exact);
    if (!s) return nullptr;
    e.copy.texture = SDL_CreateTextureFromSurface(renderer_, s);
    e.copy.width = s->w;
    e.copy.height = s->h;
    SDL_FreeSurface(s);
    // The entry stays without a texture, so a later call may try again.
    if (!e.copy.texture) return nullptr;
    SDL_SetTextureBlendMode(e.copy.texture, SDL_BLENDMODE_BLEND);
    return &e.copy;
}

void TransformCache::EndFrame() {
    ++frame_;
    for (auto it = entries_.begin(); it != entries_.end();) {
        // Bare sightings age out in the same way as finished copies, which keeps passing poses
        // from piling up.
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            if (it->second.copy.texture) SDL_DestroyTexture(it->second.copy.texture);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace spades
