#include "app/render/NodeRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "app/engine/Backdrop.h"
#include "app/engine/Image.h"
#include "app/engine/Look.h"
#include "app/engine/ParticleBurst.h"
#include "app/engine/Text.h"
#include "app/render/Letterbox.h"
#include "app/render/Sprites.h"
#include "app/render/TextCache.h"

namespace spades {

namespace {
constexpr float kRadToDeg = 57.2957795f;
constexpr float kPi = 3.14159265358979f;
constexpr int64_t kBackdropKeepFrames = 120;  // a backdrop not drawn this long gives its picture back
// Past this many still nodes changed a frame is drawn whole rather than in rectangles.
constexpr int kMostChanged = 12;

// Adding a half before the cast rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128. Values outside
// 0..1 are clamped first, so the cast can't overflow.
uint8_t Byte(float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
uint32_t Rgb(const Color& c) { return (uint32_t(Byte(c.r)) << 16) | (uint32_t(Byte(c.g)) << 8) | Byte(c.b); }
float Length(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

bool AxisAligned(const Affine& m) { return std::fabs(m.b) < 1e-6f && std::fabs(m.c) < 1e-6f && m.a > 0 && m.d > 0; }
// Rectangles that meet are drawn as one; the rest each in its own pass.
void AddDirty(std::vector<SDL_Rect>& dirty, SDL_Rect r) {
    if (r.w <= 0 || r.h <= 0) return;
    for (size_t j = 0; j < dirty.size();) {
        if (SDL_HasIntersection(&dirty[j], &r)) {
            SDL_UnionRect(&dirty[j], &r, &r);
            dirty.erase(dirty.begin() + std::ptrdiff_t(j));
            j = 0;
        } else {
            ++j;
        }
    }
    dirty.push_back(r);
}

// The screen rectangle (logical pixels) a node's own box covers under m.
struct ScreenBox {
    float x0, y0, x1, y1;
};
ScreenBox BoxOnScreen(const Rect& own, const Affine& m) {
    ScreenBox b{1e9f, 1e9f, -1e9f, -1e9f};
    for (Vec2 corner : {Vec2{own.x, own.y}, Vec2{own.x + own.w, own.y}, Vec2{own.x, own.y + own.h},
                        Vec2{own.x + own.w, own.y + own.h}}) {
        const Vec2 s = CanvasToLogical(m.Apply(corner));
        b.x0 = std::min(b.x0, s.x);
        b.y0 = std::min(b.y0, s.y);
        b.x1 = std::max(b.x1, s.x);
        b.y1 = std::max(b.y1, s.y);
    }
    return b;
}

}  // namespace

NodeRenderer::NodeRenderer(SDL_Renderer* renderer, SpriteStore& sprites, TextCache& texts, bool software)
    : renderer_(renderer), sprites_(sprites), texts_(texts), software_(software), copies_(renderer) {}

// The colour's own alpha and the inherited opacity multiply: 0.5 and 0.5 give 0.25, which is
// stored as 64.
NodeRenderer::Tint NodeRenderer::MakeTint(const Color& c, float alpha) {
    return Tint{Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a * alpha)};
}

void NodeRenderer::Draw(const Node& root) {
    stats_ = {};
    clips_.clear();
    ++frame_;
    SDL_RenderSetClipRect(renderer_, nullptr);
    // Kept at canvas resolution: in a scaled window texts would lose their sharpness.
    const bool keep = keepStill_ && software_ && textScale_ == 1.0f && SDL_RenderTargetSupported(renderer_);
    if (keep && !frameTexture_)
        frameTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                          int(kCanvasWidth), int(kCanvasHeight));
    screen_ = keep ? frameTexture_ : nullptr;
    if (!screen_) {
        frameValid_ = false;
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
    // The screen still shows the last frame unless its size changed (a new surface).
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    const bool screenKept = frameValid_ && outW == outW_ && outH == outH_;
    outW_ = outW;
    outH_ = outH;
    SetTarget(screen_);
    lastDrewDirectNodes_.swap(drewDirectNodes_);
    drewDirectNodes_.clear();
    coverDirect_ = false;
    coverDirectNodes_.clear();
    const bool planned = PlanFrozenPart(root, dirty_);
    if (planned) {
        stats_.partial = true;
        for (const SDL_Rect& r : dirty_) {
            copies_.MakeNew(&r == &dirty_.front());
            stats_.redrawnPixels += r.w * r.h;
            clips_.assign(1, {r.x, r.y, r.w, r.h});
            SDL_RenderSetClipRect(renderer_, &r);
            // Cleared as a whole frame is, so what shows through the rectangle is the same.
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
            SDL_RenderFillRect(renderer_, &r);
            partialPass_ = true;
            if (coverMode_ == CoverMode::Reuse) {
                CopyCover();
                skipping_ = true;
            } else if (coverMode_ == CoverMode::Compose) {
                SetTarget(coverTexture_);
                SDL_RenderFillRect(renderer_, &r);
            }
            DrawNode(root, 1.0f);
            if (target_ == coverTexture_) {
                // The cover's end was not reached: its picture cannot be trusted now.
                FinishCover();
                DropCovers(coverLevel_);
            }
            skipping_ = false;
            partialPass_ = false;
        }
        copies_.MakeNew(true);
        clips_.clear();
    } else {
        if (screen_) {
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
            // A kept picture is copied over the whole canvas, no blending: nothing to clear.
            if (coverMode_ != CoverMode::Reuse && coverMode_ != CoverMode::Extend) SDL_RenderClear(renderer_);
            if (coverMode_ == CoverMode::Reuse) CopyCover();
            if (coverMode_ == CoverMode::Extend) CopyTexture(covers_[size_t(coverLevel_) - 1].texture);
        }
        DrawNode(root, 1.0f);
        if (skipping_ || (coverMode_ != CoverMode::None && target_ == coverTexture_)) {
            // The frozen part's end was never reached (it cannot be, as the walk follows the
            // drawing): show what there is and start afresh.
            if (target_ == coverTexture_) FinishCover();
            skipping_ = false;
            DropCovers(coverLevel_);
        }
    }
    if (coverMode_ != CoverMode::Reuse && (coverDirect_ || !coverDirectNodes_.empty())) {
        // What went into the picture composed this frame without its copy is drawn into it
        // again next frame; a decoration's parts are not followed that far: the picture goes.
        if (coverDirect_) {
            DropCovers(coverLevel_);
        } else {
            for (const Node* n : coverDirectNodes_)
                for (const Visited& v : lastOrder_)
                    if (v.node == n) pendingRepair_.push_back(v.bounds);
        }
    }
    if (screen_) {
        SetTarget(nullptr);
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_SetTextureBlendMode(frameTexture_, SDL_BLENDMODE_NONE);
        SDL_SetTextureAlphaMod(frameTexture_, 255);
        if (planned && screenKept) {
            // Only what changed goes to the screen.
            for (const SDL_Rect& r : dirty_) {
                ++stats_.quads;
                SDL_RenderCopy(renderer_, frameTexture_, &r, &r);
            }
        } else {
            SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
            SDL_RenderClear(renderer_);  // the letterbox bars too
            const SDL_Rect all{0, 0, int(kCanvasWidth), int(kCanvasHeight)};
            ++stats_.quads;
            SDL_RenderCopy(renderer_, frameTexture_, nullptr, &all);
        }
        // Whoever reads the frame's pixels next reads them straight from the surface.
        SDL_RenderFlush(renderer_);
        frameValid_ = true;
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (stats_.partial && stats_.redrawnPixels == 0) {
        // Nothing was drawn: the caches do not age, so a screen at rest keeps its copies.
        --frame_;
        return;
    }
    texts_.EndFrame();
    copies_.EndFrame();
    for (auto it = sliced_.begin(); it != sliced_.end();) {
        if (frame_ - it->second.lastUsed > TransformCache::kKeepFrames) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            if (it->second.pixels) SDL_FreeSurface(it->second.pixels);
            it = sliced_.erase(it);
        } else {
            ++it;
        }
    }
    // A few colours stay for good: a popup's dim comes back each time it opens.
    constexpr size_t kColoursKept = 8;
    for (auto it = colours_.begin(); colours_.size() > kColoursKept && it != colours_.end();) {
        if (frame_ - it->second.lastUsed > TransformCache::kKeepFrames) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            if (it->second.pixels) SDL_FreeSurface(it->second.pixels);
            it = colours_.erase(it);
        } else {
            ++it;
        }
    }
    std::erase_if(backdrops_, [this](const ComposedBackdrop& b) {
        if (frame_ - b.lastFrame <= kBackdropKeepFrames) return false;
        SDL_DestroyTexture(b.texture);
        return true;
    });
}

// Changes the target and puts the innermost clip back on the renderer, so clips_ must already be
// the stack that belongs to the new target when this is called.
void NodeRenderer::SetTarget(SDL_Texture* texture) {
    target_ = texture;
    SDL_SetRenderTarget(renderer_, texture);
    if (clips_.empty() || clips_.back().w == 0 || clips_.back().h == 0) {
        SDL_RenderSetClipRect(renderer_, nullptr);
    } else {
        const SDL_Rect sr{clips_.back().x, clips_.back().y, clips_.back().w, clips_.back().h};
        SDL_RenderSetClipRect(renderer_, &sr);
    }
}

void NodeRenderer::WalkOrder(const Node& node, float alpha, bool eligible, uint64_t& look, uint64_t* still) {
    // The same visits as DrawNode, in the same order.
    if (!node.IsActive() || node.scale.x == 0 || node.scale.y == 0 || node.IsDestroyQueued()) return;
    alpha *= node.opacity;
    if (alpha <= 0.002f) return;
    // A decoration's subtree has its own look, apart from the still part's.
    if (node.decoration && still) {
        decorations_.push_back({&node, 0xcbf29ce484222325ull, {}, order_.size()});
        *still = *still * 0x100000001b3ull ^ reinterpret_cast<uintptr_t>(&node);
        WalkOrder(node, alpha / std::max(node.opacity, 1e-6f), false, look, nullptr);
        return;
    }
    uint64_t own = NodeLook(node, 0xcbf29ce484222325ull);
    if (const auto* image = dynamic_cast<const Image*>(&node))
        own = own * 0x100000001b3ull ^
              sprites_.Get(image->sprite.empty() ? std::string_view("solid") : std::string_view(image->sprite)).id;
    const bool backdrop = dynamic_cast<const Backdrop*>(&node) != nullptr;
    if (backdrop) own = own * 0x100000001b3ull ^ LookSignature(node);
    look = (look ^ own) * 0x100000001b3ull;
    uint64_t& h = still ? *still : decorations_.back().look;
    h = (h ^ own) * 0x100000001b3ull;
    order_.push_back({&node, look, eligible && !backdrop, own, still == nullptr});
    if (backdrop) return;
    // Under a clip a node may not be visited at all (an empty clip): never a stop there.
    const bool inner = eligible && !node.clipChildren;
    for (const auto& child : node.Children()) WalkOrder(*child, alpha, inner, look, still);
}

void NodeRenderer::Measure(const Rect& own, const Affine& m) {
    const auto [x0, y0, x1, y1] = BoxOnScreen(own, m);
    // Soft edges and the rounding of the copies' places reach a pixel or two further.
    constexpr int kPad = 3;
    SDL_Rect r{int(std::floor(x0)) - kPad, int(std::floor(y0)) - kPad, 0, 0};
    r.w = int(std::ceil(x1)) + kPad - r.x;
    r.h = int(std::ceil(y1)) + kPad - r.y;
    if (r.w <= 0 || r.h <= 0) return;
    if (measureEach_) {
        measuredEach_.push_back(r);
    } else if (measured_.w <= 0 || measured_.h <= 0) {
        measured_ = r;
    } else {
        SDL_UnionRect(&measured_, &r, &measured_);
    }
}

SDL_Rect NodeRenderer::MeasureOwn(const Node& node) {
    measuring_ = true;
    measureOwnOnly_ = true;
    measured_ = {0, 0, 0, 0};
    measuredEach_.clear();
    const bool wasSkipping = skipping_;
    skipping_ = false;
    DrawNode(node, 1.0f);
    skipping_ = wasSkipping;
    measureOwnOnly_ = false;
    measuring_ = false;
    for (const SDL_Rect& r : measuredEach_) {
        if (measured_.w <= 0 || measured_.h <= 0) {
            measured_ = r;
        } else {
            SDL_UnionRect(&measured_, &r, &measured_);
        }
    }
    const SDL_Rect canvas{0, 0, int(kCanvasWidth), int(kCanvasHeight)};
    SDL_Rect out{0, 0, 0, 0};
    if (measured_.w <= 0 || measured_.h <= 0 || !SDL_IntersectRect(&measured_, &canvas, &out)) out = {0, 0, 0, 0};
    return out;
}

std::vector<SDL_Rect> NodeRenderer::MeasureDecoration(const Node& node) {
    measuring_ = true;
    measured_ = {0, 0, 0, 0};
    measuredEach_.clear();
    const bool wasSkipping = skipping_;
    skipping_ = false;
    DrawNode(node, 1.0f);
    skipping_ = wasSkipping;
    measuring_ = false;
    const SDL_Rect canvas{0, 0, int(kCanvasWidth), int(kCanvasHeight)};
    measuredEach_.push_back(measured_);
    std::vector<SDL_Rect> out;
    for (const SDL_Rect& r : measuredEach_) {
        SDL_Rect in;
        if (r.w > 0 && r.h > 0 && SDL_IntersectRect(&r, &canvas, &in)) out.push_back(in);
    }
    return out;
}

bool NodeRenderer::PlanPartial(std::vector<SDL_Rect>& dirty) {
    // Redrawn in part only while the rest of the frame is the one kept: the same nodes in
    // the same order, each looking as it did.
    bool same = frameValid_ && order_.size() == lastOrder_.size() && decorations_.size() == lastDecorations_.size();
    for (size_t i = 0; same && i < order_.size(); ++i) same = order_[i].node == lastOrder_[i].node;
    for (size_t i = 0; same && i < decorations_.size(); ++i) same = decorations_[i].node == lastDecorations_[i].node;
    dirty.clear();
    const auto add = [&dirty](SDL_Rect r) { AddDirty(dirty, r); };
    for (size_t i = 0; i < decorations_.size(); ++i) {
        DecorationSeen& d = decorations_[i];
        const bool direct =
            std::find(lastDrewDirectNodes_.begin(), lastDrewDirectNodes_.end(), d.node) != lastDrewDirectNodes_.end();
        if (same && d.look == lastDecorations_[i].look && !direct) {
            d.bounds = lastDecorations_[i].bounds;
            continue;
        }
        d.bounds = MeasureDecoration(*d.node);
        if (!same) continue;
        for (const SDL_Rect& r : lastDecorations_[i].bounds) add(r);
        for (const SDL_Rect& r : d.bounds) add(r);
    }
    // Still nodes that changed (a timer's text, a counter): their old and new places. A
    // frame that changed in many places is drawn whole.
    int changed = 0;
    for (size_t i = 0; i < order_.size(); ++i) {
        Visited& v = order_[i];
        if (v.inDecoration) continue;
        const bool direct =
            std::find(lastDrewDirectNodes_.begin(), lastDrewDirectNodes_.end(), v.node) != lastDrewDirectNodes_.end();
        if (same && v.own == lastOrder_[i].own && !direct) {
            v.bounds = lastOrder_[i].bounds;
            continue;
        }
        v.bounds = MeasureOwn(*v.node);
        if (!same) continue;
        if (++changed > kMostChanged) same = false;
        add(lastOrder_[i].bounds);
        add(v.bounds);
    }
    // Past half the canvas a whole frame (its still part kept) costs about as much.
    constexpr int64_t kMostPartial = int64_t(kCanvasWidth) * int64_t(kCanvasHeight) / 2;
    int64_t area = 0;
    for (const SDL_Rect& r : dirty) area += int64_t(r.w) * r.h;
    return same && area <= kMostPartial;
}

bool NodeRenderer::PlanFrozenPart(const Node& root, std::vector<SDL_Rect>& dirty) {
    coverMode_ = CoverMode::None;
    cover_ = nullptr;
    order_.clear();
    decorations_.clear();
    uint64_t look = 0xcbf29ce484222325ull;
    stillLook_ = 0xcbf29ce484222325ull;
    // Drawn whole in a scaled window, nothing goes through the scratch picture: no walk.
    const bool canvasSized = outW_ == int(kCanvasWidth) && outH_ == int(kCanvasHeight);
    if (software_ && (screen_ || canvasSized)) WalkOrder(root, 1.0f, true, look, &stillLook_);
    // Nodes that look different from last frame (growing, fading): their stretched
    // pictures are drawn with the quick nearest stretch until they rest.
    changed_.clear();
    for (const Visited& v : order_) {
        const auto it = lastOwn_.find(v.node);
        if (it != lastOwn_.end() && it->second != v.own) changed_.insert(v.node);
    }
    lastOwn_.clear();
    for (const Visited& v : order_) lastOwn_[v.node] = v.own;
    if (!screen_) {
        order_.clear();
        decorations_.clear();
        lastOrder_.clear();
        lastDecorations_.clear();
        return false;
    }
    const bool partial = PlanPartial(dirty);
    lastDecorations_.swap(decorations_);
    lastStillLook_ = stillLook_;
    if (partial) {
        // Under the rectangles the kept still start serves as in a whole frame; where
        // something in it changed, its picture is brought up to date in the rectangles.
        // The kept pictures below the top one whose part changed are out of date where it
        // changed: they go. The top one is brought up to date in the rectangles.
        for (size_t i = 0; i + 1 < covers_.size(); ++i) {
            const Visited* v = FindVisited(covers_[i].node);
            if (!v || v->look != covers_[i].look) {
                std::swap(covers_[i], covers_.back());
                DropCovers(int(i) + 1);
                break;
            }
        }
        if (!covers_.empty()) {
            CoverLevel& top = covers_.back();
            if (const Visited* v = FindVisited(top.node); v && v->eligible) {
                coverMode_ = v->look == top.look && pendingRepair_.empty() ? CoverMode::Reuse : CoverMode::Compose;
                top.look = v->look;
            }
        }
        // Places of the top picture drawn without their copies are drawn again now.
        for (const SDL_Rect& pending : pendingRepair_) AddDirty(dirty, pending);
        pendingRepair_.clear();
        if (coverMode_ != CoverMode::None) {
            UseCover(int(covers_.size()) - 1, covers_.back().node);
            stats_.coverReused = true;
        }
        lastOrder_.swap(order_);
        return true;
    }
    RepairTopCover(root);
    // The deepest kept picture still true to the frame; those above it go.
    int level = int(covers_.size()) - 1;
    size_t levelEnd = 0;
    for (; level >= 0; --level) {
        const Visited* v = FindVisited(covers_[size_t(level)].node);
        if (v && v->eligible && v->look == covers_[size_t(level)].look) {
            levelEnd = size_t(v - order_.data()) + 1;
            break;
        }
    }
    DropCovers(level + 1);
    // The longest run from the start that is the same as last frame's: still for two
    // frames, so worth keeping.
    size_t same = 0;
    while (same < order_.size() && same < lastOrder_.size() && order_[same].node == lastOrder_[same].node &&
           order_[same].look == lastOrder_[same].look)
        ++same;
    size_t k = same;
    // Up to the first node whose children change often: a picture of the still frame past
    // it would be out of date at the next change, which would have to build one again.
    for (size_t i = levelEnd; i < k; ++i)
        if (order_[i].node->childrenChangeOften) {
            k = i + 1;
            break;
        }
    while (k > 0 && !order_[k - 1].eligible) --k;
    if (level >= 0) {
        coverMode_ = CoverMode::Reuse;
        UseCover(level, covers_[size_t(level)].node);
        // More of the frame stayed still over the kept picture (a popup at rest over the
        // lobby): a picture of that much more is drawn over a copy of it, while the frame
        // is drawn anyway, and kept above it.
        if (k > levelEnd && covers_.size() < kMostCovers && pendingRepair_.empty()) {
            if (SDL_Texture* t = CoverTexture()) {
                covers_.push_back({t, order_[k - 1].node, order_[k - 1].look});
                coverMode_ = CoverMode::Extend;
                UseCover(level + 1, covers_[size_t(level)].node);
            }
        }
    } else if (k >= kFewestFrozen) {
        if (SDL_Texture* t = CoverTexture()) {
            covers_.push_back({t, order_[k - 1].node, order_[k - 1].look});
            coverMode_ = CoverMode::Compose;
            UseCover(0, nullptr);
        }
    }
    lastOrder_.swap(order_);
    if (coverMode_ == CoverMode::None) return false;
    stats_.coverMade = coverMode_ == CoverMode::Compose || coverMode_ == CoverMode::Extend;
    if (coverMode_ == CoverMode::Reuse) {
        stats_.coverReused = true;
        skipping_ = true;  // the cover is copied once the frame is cleared
    } else if (coverMode_ == CoverMode::Extend) {
        stats_.coverReused = true;
        skipping_ = true;  // the picture below is copied once the frame is cleared
        SetTarget(coverTexture_);
    } else {
        SetTarget(coverTexture_);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
    return false;
}

void NodeRenderer::CopyCover() { CopyTexture(coverTexture_); }

void NodeRenderer::RepairTopCover(const Node& root) {
    if (covers_.empty()) return;
    CoverLevel& top = covers_.back();
    const Visited* tv = FindVisited(top.node);
    if (!tv || !tv->eligible) return;
    const size_t ti = size_t(tv - order_.data());
    const bool valid = tv->look == top.look;
    if (valid && pendingRepair_.empty()) return;
    // Mended over the deepest picture below it that is still true.
    int base = int(covers_.size()) - 2;
    size_t baseEnd = 0;
    for (; base >= 0; --base) {
        const Visited* v = FindVisited(covers_[size_t(base)].node);
        if (v && v->eligible && v->look == covers_[size_t(base)].look) {
            baseEnd = size_t(v - order_.data()) + 1;
            break;
        }
    }
    std::vector<SDL_Rect> rects;
    rects.swap(pendingRepair_);
    if (!valid) {
        // Only where its nodes, the same as last frame's, changed their own look.
        if (ti >= lastOrder_.size()) return;
        for (size_t i = 0; i <= ti; ++i)
            if (order_[i].node != lastOrder_[i].node) return;
        int changed = 0;
        for (size_t i = baseEnd; i <= ti; ++i) {
            if (order_[i].inDecoration || order_[i].own == lastOrder_[i].own) continue;
            if (++changed > kMostChanged) return;
            rects.push_back(lastOrder_[i].bounds);
            rects.push_back(order_[i].bounds);
        }
        // Planning has swapped them by now: this frame's decorations are in lastDecorations_.
        for (const DecorationSeen& d : lastDecorations_) {
            if (d.at < baseEnd || d.at > ti) continue;
            const auto last = std::find_if(decorations_.begin(), decorations_.end(),
                                           [&d](const DecorationSeen& l) { return l.node == d.node; });
            if (last == decorations_.end()) return;
            if (last->look == d.look) continue;
            if (++changed > kMostChanged) return;
            rects.insert(rects.end(), last->bounds.begin(), last->bounds.end());
            rects.insert(rects.end(), d.bounds.begin(), d.bounds.end());
        }
    }
    int64_t area = 0;
    for (const SDL_Rect& r : rects) area += int64_t(std::max(r.w, 0)) * std::max(r.h, 0);
    if (area > int64_t(kCanvasWidth) * int64_t(kCanvasHeight) / 4) return;
    const size_t directBefore = drewDirectNodes_.size();
    for (const SDL_Rect& r : rects) {
        if (r.w <= 0 || r.h <= 0) continue;
        clips_.assign(1, {r.x, r.y, r.w, r.h});
        SetTarget(top.texture);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderFillRect(renderer_, &r);
        if (base >= 0) {
            CopyTexture(covers_[size_t(base)].texture);
            skipTo_ = covers_[size_t(base)].node;
            skipAncestors_.clear();
            for (const Node* n = skipTo_->Parent(); n; n = n->Parent()) skipAncestors_.push_back(n);
            skipping_ = true;
        }
        stopAt_ = top.node;
        stopped_ = false;
        partialPass_ = true;
        DrawNode(root, 1.0f);
        partialPass_ = false;
        skipping_ = false;
        stopAt_ = nullptr;
        const bool reached = stopped_;
        stopped_ = false;
        if (!reached) {
            clips_.clear();
            SetTarget(screen_);
            DropCovers(int(covers_.size()) - 1);
            return;
        }
    }
    clips_.clear();
    SetTarget(screen_);
    // The mended places that lack copies are mended again next frame.
    coverDirect_ = false;
    coverDirectNodes_.clear();
    top.look = tv->look;
    // What was drawn without a copy yet is drawn again next frame, as a whole draw will.
    for (size_t i = directBefore; i < drewDirectNodes_.size(); ++i)
        if (const Visited* v = FindVisited(drewDirectNodes_[i]); v && size_t(v - order_.data()) <= ti)
            pendingRepair_.push_back(v->bounds);
}

void NodeRenderer::CopyTexture(SDL_Texture* texture) {
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureAlphaMod(texture, 255);
    const SDL_Rect dst{0, 0, int(kCanvasWidth), int(kCanvasHeight)};
    ++stats_.quads;
    SDL_RenderCopy(renderer_, texture, nullptr, &dst);
}

const NodeRenderer::Visited* NodeRenderer::FindVisited(const Node* node) const {
    for (const Visited& v : order_)
        if (v.node == node) return &v;
    return nullptr;
}

void NodeRenderer::UseCover(int level, const Node* skipTo) {
    coverLevel_ = level;
    coverTexture_ = covers_[size_t(level)].texture;
    cover_ = covers_[size_t(level)].node;
    skipTo_ = skipTo;
    skipAncestors_.clear();
    if (skipTo)
        for (const Node* n = skipTo->Parent(); n; n = n->Parent()) skipAncestors_.push_back(n);
}

SDL_Texture* NodeRenderer::CoverTexture() {
    if (!spareCovers_.empty()) {
        SDL_Texture* t = spareCovers_.back();
        spareCovers_.pop_back();
        return t;
    }
    return SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, int(kCanvasWidth),
                             int(kCanvasHeight));
}

void NodeRenderer::DropCovers(int from) {
    if (int(covers_.size()) > std::max(from, 0)) pendingRepair_.clear();
    while (int(covers_.size()) > std::max(from, 0)) {
        spareCovers_.push_back(covers_.back().texture);
        covers_.pop_back();
    }
}

void NodeRenderer::FinishCover() {
    // Everything under the cover, and the cover, are in its picture: show it and go on.
    SetTarget(screen_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    if (partialPass_) {
        // One rectangle of a partial frame: the clip stays, and only it is replaced.
        const SDL_Rect all{0, 0, int(kCanvasWidth), int(kCanvasHeight)};
        SDL_RenderFillRect(renderer_, &all);
    } else {
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_RenderClear(renderer_);
    }
    CopyCover();
    SetTarget(screen_);  // the clip again
}

void NodeRenderer::ClearCopies() {
    DropCovers(0);
    if (scratch_) SDL_DestroyTexture(scratch_);
    scratch_ = nullptr;
    for (SDL_Texture* t : spareCovers_) SDL_DestroyTexture(t);
    spareCovers_.clear();
    coverTexture_ = nullptr;
    if (frameTexture_) SDL_DestroyTexture(frameTexture_);
    frameTexture_ = nullptr;
    screen_ = nullptr;
    frameValid_ = false;
    copies_.Clear();
    for (auto& [key, e] : sliced_) {
        if (e.texture) SDL_DestroyTexture(e.texture);
        if (e.pixels) SDL_FreeSurface(e.pixels);
    }
    sliced_.clear();
    for (auto& [rgb, e] : colours_) {
        if (e.texture) SDL_DestroyTexture(e.texture);
        if (e.pixels) SDL_FreeSurface(e.pixels);
    }
    colours_.clear();
    for (const ComposedBackdrop& b : backdrops_) SDL_DestroyTexture(b.texture);
    backdrops_.clear();
}

void NodeRenderer::DrawNode(const Node& node, float alpha) {
    if (stopped_) return;
    if (!node.IsActive() || node.scale.x == 0 || node.scale.y == 0 || node.IsDestroyQueued()) return;
    alpha *= node.opacity;
    if (alpha <= 0.002f) return;
    const Affine m = node.DrawMatrix();
    if (!measuring_) ++stats_.nodes;
    struct Within {
        bool& flag;
        bool was;
        ~Within() { flag = was; }
    } within{inDecoration_, inDecoration_};
    if (node.decoration && !inDecoration_ && !measuring_) {
        // A decoration's own subtree: note whether it drew anything without a copy.
        inDecoration_ = true;
        decorationDirect_ = false;
        DrawNode(node, alpha / std::max(node.opacity, 1e-6f));
        inDecoration_ = false;
        if (decorationDirect_) drewDirectNodes_.push_back(&node);
        return;
    }
    inDecoration_ = inDecoration_ || node.decoration;
    if (skipping_) {
        // Drawn before the cover: its picture already holds it.
        if (&node == skipTo_) {
            skipping_ = false;
            DrawChildren(node, m, alpha);
        } else if (std::find(skipAncestors_.begin(), skipAncestors_.end(), &node) != skipAncestors_.end()) {
            DrawChildren(node, m, alpha);
        }
        return;
    }
    if (!composing_ && dynamic_cast<const Backdrop*>(&node)) {
        if (measuring_) {
            Measure(Rect{-kCanvasWidth, -kCanvasHeight, 2 * kCanvasWidth, 2 * kCanvasHeight}, Affine());
            return;
        }
        DrawBackdrop(node, m, alpha);
        return;
    }
    ownDirect_ = false;
    drawingChanged_ = !changed_.empty() && changed_.count(&node) != 0;
    if (const auto* image = dynamic_cast<const Image*>(&node)) {
        DrawImage(*image, m, alpha);
    } else if (const auto* text = dynamic_cast<const Text*>(&node)) {
        DrawText(*text, m, alpha);
    } else if (const auto* burst = dynamic_cast<const ParticleBurst*>(&node)) {
        DrawParticles(*burst, m, alpha);
    }
    if (ownDirect_ && !measuring_) {
        // A kept picture holds what a whole draw shows: not a picture drawn without its copy.
        if (target_ == coverTexture_ && coverMode_ != CoverMode::Reuse) {
            if (inDecoration_) {
                coverDirect_ = true;
            } else {
                coverDirectNodes_.push_back(&node);
            }
        }
        if (inDecoration_) {
            decorationDirect_ = true;
        } else {
            drewDirectNodes_.push_back(&node);
        }
    }
    if (measuring_ && measureOwnOnly_) return;
    if (&node == stopAt_) {
        stopped_ = true;
        return;
    }
    if (&node == cover_ && coverMode_ != CoverMode::Reuse && target_ == coverTexture_) FinishCover();
    DrawChildren(node, m, alpha);
}

void NodeRenderer::DrawChildren(const Node& node, const Affine& m, float alpha) {
    if (node.ChildCount() == 0) return;
    const bool clip = node.clipChildren && !measuring_;
    if (clip && !PushClip(node.LocalRect(), m)) {
        PopClip();
        return;
    }
    for (const auto& child : node.Children()) DrawNode(*child, alpha);
    if (clip) PopClip();
}

// Keeps one canvas-sized picture per backdrop node and draws the subtree into it again only when
// its look changes. In other frames the layer costs a single copy.
void NodeRenderer::DrawBackdrop(const Node& node, const Affine& m, float alpha) {
    const uint64_t look = LookSignature(node);
    auto it =
        std::find_if(backdrops_.begin(), backdrops_.end(), [&](const ComposedBackdrop& b) { return b.node == &node; });
    if (it == backdrops_.end()) {
        SDL_Texture* texture = SDL_RenderTargetSupported(renderer_)
                                   ? SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                                       int(kCanvasWidth), int(kCanvasHeight))
                                   : nullptr;
        if (!texture) {
            // No picture to compose into: draw the layer as it is.
            DrawChildren(node, m, alpha);
            return;
        }
        // The inverted look can't equal the real one, so a new entry is sure to be composed below.
        backdrops_.push_back({&node, ~look, texture, frame_});
        it = backdrops_.end() - 1;
    }
    it->lastFrame = frame_;
    if (it->look != look) {
        // Composed at full strength; the layer's opacity is applied when the picture is drawn.
        const std::vector<ClipRect> outer = std::move(clips_);
        // A moved-from vector has no promised contents, hence the clear. Outer clips are set aside
        // because the signature doesn't include them: a picture composed under a clip would be
        // kept with parts missing.
        clips_.clear();
        composing_ = true;
        // The target may be the cover and not the screen, when a backdrop lies inside the part
        // being frozen, so it is remembered and put back.
        SDL_Texture* const into = target_;
        SetTarget(it->texture);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        DrawChildren(node, m, 1.0f);
        composing_ = false;
        // Must come before SetTarget, which reads clips_ to set the clip for the target being
        // returned to.
        clips_ = outer;
        SetTarget(into);
        it->look = look;
        ++stats_.backdropsComposed;
    }
    // At full opacity the picture replaces what is under it, with no blending needed.
    const uint8_t a = Byte(alpha);
    SDL_SetTextureBlendMode(it->texture, a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureAlphaMod(it->texture, a);
    const SDL_Rect dst{0, 0, int(kCanvasWidth), int(kCanvasHeight)};
    ++stats_.quads;
    SDL_RenderCopy(renderer_, it->texture, nullptr, &dst);
}

SDL_Texture* NodeRenderer::PlainColour(uint32_t rgb) {
    auto [it, added] = colours_.try_emplace(rgb);
    it->second.lastUsed = frame_;
    if (!added) return it->second.texture;
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                       int(kCanvasWidth), int(kCanvasHeight));
    void* px = nullptr;
    int pitch = 0;
    if (t && SDL_LockTexture(t, nullptr, &px, &pitch) == 0) {
        // Filled in place: no second canvas-sized buffer to copy from.
        for (int y = 0; y < int(kCanvasHeight); ++y)
            std::fill_n(reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(px) + size_t(y) * size_t(pitch)),
                        size_t(kCanvasWidth), 0xFF000000u | rgb);
        SDL_UnlockTexture(t);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    } else if (t) {
        SDL_DestroyTexture(t);
        t = nullptr;
    }
    it->second.texture = t;
    return t;
}

bool NodeRenderer::FillPlain(const Rect& own, const Affine& m, Tint tint) {
    if (!AxisAligned(m)) return false;
    if (tint.a == 0) return true;
    if (measuring_) {
        Measure(own, m);
        return true;
    }
    // The same edge snapping as a picture's, so a plain rectangle lands where its image would.
    const Vec2 lo = CanvasToLogical(m.Apply({own.x, own.y + own.h}));
    const Vec2 hi = CanvasToLogical(m.Apply({own.x + own.w, own.y}));
    const int x0 = int(std::lround(lo.x)), y0 = int(std::lround(lo.y));
    const int x1 = int(std::lround(hi.x)), y1 = int(std::lround(hi.y));
    if (x1 <= x0 || y1 <= y0) return true;
    const SDL_Rect dst{x0, y0, x1 - x0, y1 - y0};
    if (software_ && tint.a < 255) {
        // SDL's software blend of a colour runs per pixel through its generic loop; a
        // picture without alpha at a fixed opacity takes its fast path (two to four
        // times quicker).
        if (SDL_Texture* colour = PlainColour(Rgb24(tint))) {
            const SDL_Rect src{0, 0, std::min(dst.w, int(kCanvasWidth)), std::min(dst.h, int(kCanvasHeight))};
            SDL_SetTextureAlphaMod(colour, tint.a);
            ++stats_.rects;
            SDL_RenderCopy(renderer_, colour, &src, &dst);
            return true;
        }
    }
    SDL_SetRenderDrawBlendMode(renderer_, tint.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, tint.r, tint.g, tint.b, tint.a);
    ++stats_.rects;
    SDL_RenderFillRect(renderer_, &dst);
    return true;
}

void NodeRenderer::Quad(SDL_Texture* texture, const SDL_Rect* src, const Rect& own, const Affine& m, Tint tint,
                        bool opaque, SDL_Surface* pixels, uint64_t id) {
    if (!texture || tint.a == 0) return;
    if (measuring_) {
        Measure(own, m);
        return;
    }
    const Vec2 ax = m.ApplyVector({1, 0}), ay = m.ApplyVector({0, 1});
    const float w = own.w * Length(ax), h = own.h * Length(ay);
    if (w < 0.01f || h < 0.01f) return;
    const bool aligned = AxisAligned(m);
    const bool tinted = tint.r != 255 || tint.g != 255 || tint.b != 255;
    const float srcW = src ? float(src->w) : float(pixels ? pixels->w : 0);
    const float srcH = src ? float(src->h) : float(pixels ? pixels->h : 0);
    const bool scaled = std::fabs(w - srcW) > 0.5f || std::fabs(h - srcH) > 0.5f;
    // SDL's software renderer turns, scales and tints through scratch surfaces on
    // every draw; a picture that stays put is drawn from a copy made once instead.
    if (software_ && pixels && (!aligned || tinted || scaled || tint.a < 255)) {
        TransformJob job;
        if (src) {
            job.srcX = src->x;
            job.srcY = src->y;
            job.srcW = src->w;
            job.srcH = src->h;
        } else {
            job.srcW = pixels->w;
            job.srcH = pixels->h;
        }
        job.width = w;
        job.height = h;
        job.angle = aligned ? 0.0f : std::atan2(-ax.y, ax.x) * kRadToDeg;
        job.flipVertical = m.Determinant() < 0;
        job.r = tint.r;
        job.g = tint.g;
        job.b = tint.b;
        job.a = tint.a;
        if (const TransformCache::Copy* copy = copies_.Get(id, pixels, job, inDecoration_)) {
            const Vec2 c = CanvasToLogical(m.Apply(own.Centre()));
            const SDL_Rect dst{int(std::lround(c.x - copy->width / 2.0f)), int(std::lround(c.y - copy->height / 2.0f)),
                               copy->width, copy->height};
            ++stats_.quads;
            ++stats_.cachedCopies;
            SDL_RenderCopy(renderer_, copy->texture, nullptr, &dst);
            return;
        }
        ownDirect_ = true;
    }
    SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(texture, tint.a);
    SDL_SetTextureBlendMode(texture, opaque && tint.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    ++stats_.quads;
    if (aligned) {
        // Snap the edges, not the size, so pieces laid side by side meet exactly.
        const Vec2 lo = CanvasToLogical(m.Apply({own.x, own.y + own.h}));
        const Vec2 hi = CanvasToLogical(m.Apply({own.x + own.w, own.y}));
        const int x0 = int(std::lround(lo.x)), y0 = int(std::lround(lo.y));
        const int x1 = int(std::lround(hi.x)), y1 = int(std::lround(hi.y));
        if (x1 <= x0 || y1 <= y0) return;
        const SDL_Rect dst{x0, y0, x1 - x0, y1 - y0};
        if (pixels && (scaled || tinted || tint.a < 255)) {
            const SDL_Rect part = src ? *src : SDL_Rect{0, 0, pixels->w, pixels->h};
            const Piece piece{part, {0, 0, dst.w, dst.h}};
            if (StretchPieces(pixels, &piece, 1, dst, tint)) return;
        }
        SDL_RenderCopy(renderer_, texture, src, &dst);
        return;
    }
    // Screen is y down: the picture's x axis turns clockwise by this angle; a mirrored
    // transform (negative determinant) flips the picture's other axis.
    const float angle = std::atan2(-ax.y, ax.x) * kRadToDeg;
    const Vec2 c = CanvasToLogical(m.Apply(own.Centre()));
    const SDL_FRect dst{c.x - w / 2, c.y - h / 2, w, h};
    SDL_RenderCopyExF(renderer_, texture, src, &dst, angle, nullptr,
                      m.Determinant() < 0 ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
}

// Settles the visible rectangle and then picks a way to draw: a plain fill for the solid picture,
// a fan for radial fills, a cropped or clipped part for straight fills, nine pieces when sliced,
// or else the whole picture.
void NodeRenderer::DrawImage(const Image& image, const Affine& m, float alpha) {
    const Tint tint = MakeTint(image.DrawColor(), alpha);
    if (tint.a == 0) return;
    const Sprite& sprite =
        sprites_.Get(image.sprite.empty() ? std::string_view("solid") : std::string_view(image.sprite));
    Rect rect = image.LocalRect();
    if (image.preserveAspect && sprite.width > 0 && sprite.height > 0 && rect.w > 0 && rect.h > 0) {
        const float aspect = float(sprite.width) / float(sprite.height);
        // Fits the picture inside the rectangle and centres it. A square picture in a 200 by 100
        // rectangle gets w = min(200, 100) = 100 and h = 100, and moves in by 50 on the left.
        const float w = std::min(rect.w, rect.h * aspect), h = w / aspect;
        rect = Rect{rect.x + (rect.w - w) / 2, rect.y + (rect.h - h) / 2, w, h};
    }
    const bool sliced = image.sliced && !sprite.missing && (sprite.slice.Any() || image.sliceBorder > 0);
    const float amount = std::clamp(image.fillAmount, 0.0f, 1.0f);
    // An amount of 1 counts as no fill, so a full radial image takes the cheaper whole-picture
    // way.
    const bool filled = image.fillMethod != FillMethod::None && amount < 1;
    if (filled && amount <= 0) return;
    // The plain white picture is a colour: a filled rectangle, not a stretched, tinted copy
    // (a full-screen dim costs a fraction of the picture's blend).
    const bool plain = image.sprite.empty() || image.sprite == "solid";
    // A radial part is not a rectangle, so it is left out here. Turned or mirrored images come
    // back with false from FillPlain and go on to the textured ways below.
    if (plain && !(filled && image.fillMethod == FillMethod::Radial)) {
        Rect part = rect;
        if (filled) {
            const bool horizontal = image.fillMethod == FillMethod::Horizontal;
            const bool fromEnd =
                horizontal ? image.fillOrigin == FillOrigin::Right : image.fillOrigin == FillOrigin::Top;
            if (horizontal) {
                part.w = rect.w * amount;
                // With the far end as origin the near edge moves instead: width 200 at amount 0.25
                // leaves 50 units, starting 150 in from the left.
                if (fromEnd) part.x = rect.x + rect.w - part.w;
            } else {
                part.h = rect.h * amount;
                if (fromEnd) part.y = rect.y + rect.h - part.h;
            }
        }
        if (FillPlain(part, m, tint)) return;
    }

    if (filled && image.fillMethod == FillMethod::Radial) {
        DrawRadial(sprite, image, rect, m, tint);
        return;
    }
    if (filled) {
        const bool horizontal = image.fillMethod == FillMethod::Horizontal;
        const bool fromEnd = horizontal ? image.fillOrigin == FillOrigin::Right : image.fillOrigin == FillOrigin::Top;
        Rect part = rect;
        if (horizontal) {
            part.w = rect.w * amount;
            if (fromEnd) part.x = rect.x + rect.w - part.w;
        } else {
            part.h = rect.h * amount;
            if (fromEnd) part.y = rect.y + rect.h - part.h;
        }
        if (sliced) {
            // A sliced bar keeps its caps: draw it whole and show the filled part only.
            if (PushClip(part, m)) DrawSliced(sprite, image, rect, m, tint);
            PopClip();
            return;
        }
        SDL_Rect src{0, 0, sprite.width, sprite.height};
        if (horizontal) {
            // The source is cut by the same share as the target, so the picture is uncovered and
            // not squeezed. At least one column stays, as a tiny amount could otherwise round to
            // an empty source.
            src.w = std::max(1, int(std::lround(sprite.width * amount)));
            if (fromEnd) src.x = sprite.width - src.w;
        } else {
            src.h = std::max(1, int(std::lround(sprite.height * amount)));
            // Texture rows run top down; the bottom part of the picture is its last rows.
            if (!fromEnd) src.y = sprite.height - src.h;
        }
        Quad(sprite.texture, &src, part, m, tint, sprite.opaque, sprite.pixels, sprite.id);
        return;
    }
    if (sliced) {
        DrawSliced(sprite, image, rect, m, tint);
        return;
    }
    Quad(sprite.texture, nullptr, rect, m, tint, sprite.opaque, sprite.pixels, sprite.id);
}

void NodeRenderer::DrawSliced(const Sprite& sprite, const Image& image, const Rect& rect, const Affine& m, Tint tint) {
    if (measuring_) {
        Measure(rect, m);
        return;
    }
    SpriteSlice s = sprite.slice;
    if (!s.Any()) {
        const int b = int(std::lround(image.sliceBorder));
        s = {b, b, b, b};
    }
    s.left = std::min(s.left, sprite.width / 2);
    s.right = std::min(s.right, sprite.width - s.left);
    s.top = std::min(s.top, sprite.height / 2);
    s.bottom = std::min(s.bottom, sprite.height - s.top);
    // Borders on screen: the picture's own, or scaled so the widest is sliceBorder.
    float f = 1;
    if (image.sliceBorder > 0 && sprite.slice.Any())
        f = image.sliceBorder / float(std::max({s.left, s.top, s.right, s.bottom}));
    float dl = s.left * f, dr = s.right * f, dt = s.top * f, db = s.bottom * f;
    if (dl + dr > rect.w && dl + dr > 0) {
        const float k = rect.w / (dl + dr);
        dl *= k;
        dr *= k;
    }
    if (dt + db > rect.h && dt + db > 0) {
        const float k = rect.h / (dt + db);
        dt *= k;
        db *= k;
    }
    const std::array<float, 4> xs = {rect.x, rect.x + dl, rect.x + rect.w - dr, rect.x + rect.w};
    const std::array<float, 4> ys = {rect.y, rect.y + db, rect.y + rect.h - dt, rect.y + rect.h};  // bottom up
    const std::array<int, 4> us = {0, s.left, sprite.width - s.right, sprite.width};
    const std::array<int, 4> vs = {sprite.height, sprite.height - s.bottom, s.top, 0};  // matching ys

    if (!AxisAligned(m)) {
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                const SDL_Rect src{us[size_t(i)], vs[size_t(j) + 1], us[size_t(i) + 1] - us[size_t(i)],
                                   vs[size_t(j)] - vs[size_t(j) + 1]};
                if (src.w <= 0 || src.h <= 0) continue;
                const Rect own{xs[size_t(i)], ys[size_t(j)], xs[size_t(i) + 1] - xs[size_t(i)],
                               ys[size_t(j) + 1] - ys[size_t(j)]};
                Quad(sprite.texture, &src, own, m, tint, sprite.opaque, sprite.pixels, sprite.id);
            }
        return;
    }
    if (!sprite.texture || tint.a == 0) return;
    SDL_SetTextureColorMod(sprite.texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(sprite.texture, tint.a);
    SDL_SetTextureBlendMode(sprite.texture, sprite.opaque && tint.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    std::array<int, 4> sx{}, sy{};
    for (size_t i = 0; i < 4; ++i) {
        sx[i] = int(std::lround(CanvasToLogical(m.Apply({xs[i], 0})).x));
        sy[i] = int(std::lround(CanvasToLogical(m.Apply({0, ys[i]})).y));
    }
    const int w = sx[3] - sx[0], h = sy[0] - sy[3];
    if (w <= 0 || h <= 0) return;
    if (software_ && !composing_ && sprite.pixels) {
        // SDL's software path stretches and tints the nine pieces through its slowest
        // blend loop on every draw: a panel lying still is drawn from one copy made once.
        const SlicedKey key{int64_t(sprite.id), w,     h,     sx[1] - sx[0], sx[2] - sx[0], sy[2] - sy[3],
                            sy[1] - sy[3],      us[1], us[2], vs[1],         vs[2],         int64_t(Rgb24(tint))};
        if (const SlicedEntry* copy = SlicedCopy(key, sprite, us, vs)) {
            const SDL_Rect dst{sx[0], sy[3], w, h};
            ++stats_.cachedCopies;
            // Fading: SDL blends a picture's own alpha times an opacity in its slowest loop.
            const Piece whole{{0, 0, w, h}, {0, 0, w, h}};
            if (tint.a < 255 && StretchPieces(copy->pixels, &whole, 1, dst, Tint{255, 255, 255, tint.a})) return;
            SDL_SetTextureAlphaMod(copy->texture, tint.a);
            ++stats_.quads;
            SDL_RenderCopy(renderer_, copy->texture, nullptr, &dst);
            return;
        }
        ownDirect_ = true;
        std::array<Piece, 9> pieces{};
        int n = 0;
        for (size_t j = 0; j < 3; ++j)
            for (size_t i = 0; i < 3; ++i) {
                const SDL_Rect src{us[i], vs[j + 1], us[i + 1] - us[i], vs[j] - vs[j + 1]};
                const SDL_Rect to{sx[i] - sx[0], sy[j + 1] - sy[3], sx[i + 1] - sx[i], sy[j] - sy[j + 1]};
                if (src.w <= 0 || src.h <= 0 || to.w <= 0 || to.h <= 0) continue;
                pieces[size_t(n++)] = {src, to};
            }
        if (StretchPieces(sprite.pixels, pieces.data(), n, SDL_Rect{sx[0], sy[3], w, h}, tint)) return;
    }
    SDL_SetTextureColorMod(sprite.texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(sprite.texture, tint.a);
    SDL_SetTextureBlendMode(sprite.texture, sprite.opaque && tint.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    for (size_t j = 0; j < 3; ++j)
        for (size_t i = 0; i < 3; ++i) {
            const SDL_Rect src{us[i], vs[j + 1], us[i + 1] - us[i], vs[j] - vs[j + 1]};
            const SDL_Rect dst{sx[i], sy[j + 1], sx[i + 1] - sx[i], sy[j] - sy[j + 1]};
            if (src.w <= 0 || src.h <= 0 || dst.w <= 0 || dst.h <= 0) continue;
            ++stats_.quads;
            SDL_RenderCopy(renderer_, sprite.texture, &src, &dst);
        }
}

bool NodeRenderer::StretchPieces(SDL_Surface* pixels, const Piece* pieces, int count, const SDL_Rect& dst, Tint tint) {
    // Only where drawing goes to a canvas-sized picture: in a scaled window SDL would
    // stretch the result again.
    const bool canvasSized = target_ || (outW_ == int(kCanvasWidth) && outH_ == int(kCanvasHeight));
    if (!software_ || !canvasSized || !pixels || pixels->format->format != SDL_PIXELFORMAT_ARGB8888) return false;
    if (dst.w > int(kCanvasWidth) || dst.h > int(kCanvasHeight)) return false;
    SDL_Rect shown{0, 0, int(kCanvasWidth), int(kCanvasHeight)};
    if (!clips_.empty()) {
        const ClipRect& c = clips_.back();
        const SDL_Rect clip{c.x, c.y, c.w, c.h};
        if (!SDL_IntersectRect(&shown, &clip, &shown)) return true;
    }
    if (!SDL_IntersectRect(&shown, &dst, &shown)) return true;
    if (!scratch_) {
        scratch_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                     int(kCanvasWidth), int(kCanvasHeight));
        if (!scratch_) return false;
        SDL_SetTextureBlendMode(scratch_, SDL_BLENDMODE_BLEND);
    }
    // A picture copied as it is needs only its shown part (one rectangle of a partial
    // frame); a stretched one is stretched whole, as SDL stretches before it clips.
    const bool asItIs = count == 1 && pieces[0].src.w == pieces[0].to.w && pieces[0].src.h == pieces[0].to.h;
    const Piece shownPiece{{pieces[0].src.x + shown.x - dst.x - pieces[0].to.x,
                            pieces[0].src.y + shown.y - dst.y - pieces[0].to.y, shown.w, shown.h},
                           {0, 0, shown.w, shown.h}};
    const SDL_Rect area = asItIs ? SDL_Rect{0, 0, shown.w, shown.h} : SDL_Rect{0, 0, dst.w, dst.h};
    void* out = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(scratch_, &area, &out, &pitch) != 0) return false;
    const bool done = asItIs ? StretchInto(pixels, &shownPiece, 1, tint, out, pitch, area.w, area.h, false)
                             : StretchInto(pixels, pieces, count, tint, out, pitch, dst.w, dst.h, drawingChanged_);
    SDL_UnlockTexture(scratch_);
    if (!done) return false;
    SDL_SetTextureColorMod(scratch_, 255, 255, 255);
    SDL_SetTextureAlphaMod(scratch_, 255);
    const SDL_Rect part = asItIs ? area : SDL_Rect{shown.x - dst.x, shown.y - dst.y, shown.w, shown.h};
    ++stats_.quads;
    SDL_RenderCopy(renderer_, scratch_, &part, &shown);
    return true;
}

bool NodeRenderer::StretchInto(SDL_Surface* pixels, const Piece* pieces, int count, Tint tint, void* out, int pitch,
                               int w, int h, bool nearest) {
    SDL_Surface* into = SDL_CreateRGBSurfaceWithFormatFrom(out, w, h, 32, pitch, SDL_PIXELFORMAT_ARGB8888);
    if (!into) return false;
    // The same bilinear stretch SDL gives a linear-scaled texture, each piece on its own;
    // for a picture changing size every frame the nearest texel (SDL's own stepping),
    // several times quicker and not seen in the movement.
    bool ok = true;
    std::vector<int> columns;
    for (int p = 0; p < count && ok; ++p) {
        SDL_Rect src = pieces[p].src;
        SDL_Rect to = pieces[p].to;
        if (nearest && (src.w != to.w || src.h != to.h)) {
            const int64_t incx = (int64_t(src.w) << 16) / to.w, incy = (int64_t(src.h) << 16) / to.h;
            columns.resize(size_t(to.w));
            for (int x = 0; x < to.w; ++x)
                columns[size_t(x)] = src.x + int(std::min<int64_t>((incx / 2 + incx * x) >> 16, src.w - 1));
            for (int y = 0; y < to.h; ++y) {
                const int sy = src.y + int(std::min<int64_t>((incy / 2 + incy * y) >> 16, src.h - 1));
                const auto* in = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(pixels->pixels) +
                                                                   size_t(sy) * size_t(pixels->pitch));
                auto* row =
                    reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out) + size_t(to.y + y) * size_t(pitch)) + to.x;
                for (int x = 0; x < to.w; ++x) row[x] = in[columns[size_t(x)]];
            }
        } else if (src.w == to.w && src.h == to.h) {
            SDL_SetSurfaceBlendMode(pixels, SDL_BLENDMODE_NONE);
            ok = SDL_BlitSurface(pixels, &src, into, &to) == 0;
            SDL_SetSurfaceBlendMode(pixels, SDL_BLENDMODE_BLEND);
        } else {
            ok = SDL_SoftStretchLinear(pixels, &src, into, &to) == 0;
        }
    }
    SDL_FreeSurface(into);
    if (!ok) return false;
    // The tint multiplies colour and alpha here, as SDL's modulation does (each channel
    // through its own table), so drawing it needs only SDL's plain blend.
    if (tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255) return true;
    std::array<uint32_t, 256> la{}, lr{}, lg{}, lb{};
    if (tint.r == 255 && tint.g == 255 && tint.b == 255) {
        // Only fading: the colour stays.
        for (uint32_t v = 0; v < 256; ++v) la[v] = (v * tint.a / 255) << 24;
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out) + size_t(y) * size_t(pitch));
            for (int x = 0; x < w; ++x) row[x] = (row[x] & 0x00FFFFFFu) | la[row[x] >> 24];
        }
        return true;
    }
    for (uint32_t v = 0; v < 256; ++v) {
        la[v] = (v * tint.a / 255) << 24;
        lr[v] = (v * tint.r / 255) << 16;
        lg[v] = (v * tint.g / 255) << 8;
        lb[v] = v * tint.b / 255;
    }
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out) + size_t(y) * size_t(pitch));
        for (int x = 0; x < w; ++x) {
            const uint32_t c = row[x];
            row[x] = la[c >> 24] | lr[(c >> 16) & 0xFF] | lg[(c >> 8) & 0xFF] | lb[c & 0xFF];
        }
    }
    return true;
}

const NodeRenderer::SlicedEntry* NodeRenderer::SlicedCopy(const SlicedKey& key, const Sprite& sprite,
                                                          const std::array<int, 4>& us, const std::array<int, 4>& vs) {
    auto [it, added] = sliced_.try_emplace(key);
    SlicedEntry& e = it->second;
    const bool stillSinceLastFrame = !added && e.lastUsed == frame_ - 1;
    e.lastUsed = frame_;
    if (e.texture) return &e;
    if (!stillSinceLastFrame) return nullptr;
    // The same pieces at the same pixel edges as the direct draw, moved to the origin.
    const int w = int(key[1]), h = int(key[2]);
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out) return nullptr;
    const std::array<int, 4> dx = {0, int(key[3]), int(key[4]), w};
    const std::array<int, 4> dy = {h, int(key[6]), int(key[5]), 0};  // bottom up, like vs
    const uint32_t rgb = uint32_t(key[11]);
    SDL_Surface* px = sprite.pixels;
    SDL_SetSurfaceColorMod(px, uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb));
    SDL_SetSurfaceAlphaMod(px, 255);
    SDL_SetSurfaceBlendMode(px, SDL_BLENDMODE_NONE);
    for (size_t j = 0; j < 3; ++j)
        for (size_t i = 0; i < 3; ++i) {
            SDL_Rect src{us[i], vs[j + 1], us[i + 1] - us[i], vs[j] - vs[j + 1]};
            SDL_Rect dst{dx[i], dy[j + 1], dx[i + 1] - dx[i], dy[j] - dy[j + 1]};
            if (src.w <= 0 || src.h <= 0 || dst.w <= 0 || dst.h <= 0) continue;
            if (src.w == dst.w && src.h == dst.h) {
                SDL_BlitSurface(px, &src, out, &dst);
            } else {
                SDL_BlitScaled(px, &src, out, &dst);
            }
        }
    SDL_SetSurfaceColorMod(px, 255, 255, 255);
    SDL_SetSurfaceBlendMode(px, SDL_BLENDMODE_BLEND);
    e.texture = SDL_CreateTextureFromSurface(renderer_, out);
    if (!e.texture) {
        SDL_FreeSurface(out);
        return nullptr;
    }
    e.pixels = out;  // kept for drawing it faded
    SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
    return &e;
}

void NodeRenderer::DrawRadial(const Sprite& sprite, const Image& image, const Rect& rect, const Affine& m, Tint tint) {
    if (!sprite.texture || rect.w <= 0 || rect.h <= 0) return;
    if (measuring_) {
        Measure(rect, m);
        return;
    }
    const float amount = std::clamp(image.fillAmount, 0.0f, 1.0f);
    const Vec2 c = rect.Centre();
    const float hw = rect.w / 2, hh = rect.h / 2;
    float start = 90;  // degrees, counter-clockwise from the right
    switch (image.fillOrigin) {
        case FillOrigin::Top: start = 90; break;
        case FillOrigin::Right: start = 0; break;
        case FillOrigin::Bottom: start = -90; break;
        case FillOrigin::Left: start = 180; break;
    }
    const float dir = image.fillClockwise ? -1.0f : 1.0f;
    const float sweep = amount * 360;
    // The boundary is straight between corners, so the fan needs only the start,
    // every corner the sweep passes, and the end.
    std::vector<float> steps = {0};
    const float corners[4] = {std::atan2(hh, hw) * kRadToDeg, 180 - std::atan2(hh, hw) * kRadToDeg,
                              180 + std::atan2(hh, hw) * kRadToDeg, 360 - std::atan2(hh, hw) * kRadToDeg};
    for (float corner : corners) {
        // Distance from the start to this corner in the sweep's direction.
        float along = std::fmod(dir * (corner - start) + 720.0f, 360.0f);
        if (along > 0 && along < sweep) steps.push_back(along);
    }
    steps.push_back(sweep);
    std::sort(steps.begin(), steps.end());
    auto boundary = [&](float deg) {
        const float r = deg / kRadToDeg;
        const float cx = std::cos(r), cy = std::sin(r);
        const float t = std::min(std::fabs(cx) > 1e-6f ? hw / std::fabs(cx) : 1e9f,
                                 std::fabs(cy) > 1e-6f ? hh / std::fabs(cy) : 1e9f);
        return Vec2{c.x + cx * t, c.y + cy * t};
    };
    const SDL_Color col{tint.r, tint.g, tint.b, tint.a};
    auto vertex = [&](Vec2 own) {
        const Vec2 s = CanvasToLogical(m.Apply(own));
        return SDL_Vertex{SDL_FPoint{s.x, s.y}, col,
                          SDL_FPoint{(own.x - rect.x) / rect.w, 1 - (own.y - rect.y) / rect.h}};
    };
    std::vector<SDL_Vertex> verts;
    verts.push_back(vertex(c));
    for (float along : steps) verts.push_back(vertex(boundary(start + dir * along)));
    std::vector<int> indices;
    for (size_t i = 1; i + 1 < verts.size(); ++i) {
        indices.push_back(0);
        indices.push_back(int(i));
        indices.push_back(int(i + 1));
    }
    if (indices.empty()) return;
    SDL_SetTextureColorMod(sprite.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(sprite.texture, 255);
    SDL_SetTextureBlendMode(sprite.texture, SDL_BLENDMODE_BLEND);
    ++stats_.quads;
    SDL_RenderGeometry(renderer_, sprite.texture, verts.data(), int(verts.size()), indices.data(), int(indices.size()));
}

// Text is rendered at the window's scale and then measured back in canvas units, so it stays sharp
// when enlarged. With a scale of 1.5, size 20 is rendered at 30 pixels, and an image 150 wide
// takes up 100 units.
void NodeRenderer::DrawText(const Text& text, const Affine& m, float alpha) {
    if (text.text.empty()) return;
    TextStyle style;
    style.pixelSize = std::max(1, int(std::lround(text.fontSize * textScale_)));
    style.bold = text.bold;
    style.rgb = Rgb(text.color);
    if (text.outline.enabled && text.outline.width > 0) {
        style.outlineWidth = std::max(1, int(std::lround(text.outline.width * textScale_)));
        style.outlineRgb = Rgb(text.outline.color);
    }
    // 0 is kept for text that doesn't wrap; a real width is at least 1 so that rounding can't turn
    // it into that.
    style.wrapWidth = text.wrapWidth > 0 ? std::max(1, int(std::lround(text.wrapWidth * textScale_))) : 0;
    style.lineAlign = text.align == TextAlign::Left    ? TextLineAlign::Left
                      : text.align == TextAlign::Right ? TextLineAlign::Right
                                                       : TextLineAlign::Center;
    const TextImage* image = texts_.Get(text.text, style);
    if (!image) return;
    float w = image->width / textScale_, h = image->height / textScale_;
    const Rect r = text.LocalRect();
    if (text.shrinkToFit && r.w > 0 && w > r.w) {
        // The height is scaled first, while w still holds the old width: 300 by 30 in a width of
        // 200 becomes 200 by 20. Only the width is tested, so tall text can still stand out above
        // and below.
        h *= r.w / w;
        w = r.w;
    }
    Rect box{0, 0, w, h};
    // Both sides must be empty for this. With only one of them empty, the alignment rules below
    // still apply along both axes.
    if (r.w <= 0 && r.h <= 0) {
        // No rectangle: the text's own box sits on the pivot.
        box.x = -text.pivot.x * w;
        box.y = -text.pivot.y * h;
    } else {
        box.x = text.align == TextAlign::Left    ? r.x
                : text.align == TextAlign::Right ? r.x + r.w - w
                                                 : r.x + (r.w - w) / 2;
        box.y = text.vAlign == TextVAlign::Top      ? r.y + r.h - h
                : text.vAlign == TextVAlign::Bottom ? r.y
                                                    : r.y + (r.h - h) / 2;
    }
    if (text.shadow.enabled) {
        TextStyle shade = style;
        // Only the colours differ from the main style, so the shadow is laid out alike and can
        // reuse w and h. Glyph and outline share one colour to form a single silhouette.
        shade.rgb = Rgb(text.shadow.color);
        shade.outlineRgb = shade.rgb;
        if (const TextImage* s = texts_.Get(text.text, shade)) {
            const Rect at{box.x + text.shadow.offset.x, box.y + text.shadow.offset.y, w, h};
            Quad(s->texture, nullptr, at, m, Tint{255, 255, 255, Byte(text.shadow.color.a * text.color.a * alpha)},
                 false, s->pixels, s->id);
        }
    }
    // The colours are already in the rendered image, so the tint is white and carries only the
    // opacity. Drawn after the shadow so as to cover it.
    Quad(image->texture, nullptr, box, m, Tint{255, 255, 255, Byte(text.color.a * alpha)}, false, image->pixels,
         image->id);
}

void NodeRenderer::DrawParticles(const ParticleBurst& burst, const Affine& m, float alpha) {
    if (burst.Particles().empty()) return;
    const Sprite& sprite =
        sprites_.Get(burst.sprite.empty() ? std::string_view("solid") : std::string_view(burst.sprite));
    const float aspect = sprite.width > 0 ? float(sprite.height) / float(sprite.width) : 1.0f;
    struct Each {
        bool& flag;
        bool was;
        ~Each() { flag = was; }
    } each{measureEach_, measureEach_};
    measureEach_ = measuring_;
    for (const Particle& p : burst.Particles()) {
        const Tint tint = MakeTint(burst.color, alpha * p.Alpha(burst.fade));
        if (tint.a == 0) continue;
        const Affine pm = m * Affine::Translate(p.position) * Affine::Rotate(p.rotation);
        const float h = p.size * aspect;
        // Particles move every frame: drawn directly, never from cached copies.
        Quad(sprite.texture, nullptr, Rect{-p.size / 2, -h / 2, p.size, h}, pm, tint, false);
    }
}

bool NodeRenderer::PushClip(const Rect& own, const Affine& m) {
    const auto [x0, y0, x1, y1] = BoxOnScreen(own, m);
    ClipRect r{int(std::lround(x0)), int(std::lround(y0)), 0, 0};
    r.w = int(std::lround(x1)) - r.x;
    r.h = int(std::lround(y1)) - r.y;
    if (!clips_.empty()) {
        const ClipRect& top = clips_.back();
        const int nx0 = std::max(r.x, top.x), ny0 = std::max(r.y, top.y);
        const int nx1 = std::min(r.x + r.w, top.x + top.w), ny1 = std::min(r.y + r.h, top.y + top.h);
        r = ClipRect{nx0, ny0, nx1 - nx0, ny1 - ny0};
    }
    r.w = std::max(r.w, 0);
    r.h = std::max(r.h, 0);
    clips_.push_back(r);
    if (r.w == 0 || r.h == 0) return false;
    const SDL_Rect sr{r.x, r.y, r.w, r.h};
    SDL_RenderSetClipRect(renderer_, &sr);
    return true;
}

// Brings back the enclosing clip, or none when the stack runs out.
void NodeRenderer::PopClip() {
    if (!clips_.empty()) clips_.pop_back();
    if (clips_.empty()) {
        SDL_RenderSetClipRect(renderer_, nullptr);
    } else {
        const ClipRect& r = clips_.back();
        const SDL_Rect sr{r.x, r.y, r.w, r.h};
        SDL_RenderSetClipRect(renderer_, &sr);
    }
}

}  // namespace spades
