/*
 * Boils a node tree down to one 64-bit hash of what it would draw. Visit walks depth first, a
 * parent before its children and children in sibling order, and Own feeds each shown node's fields
 * to a running Hasher; a hidden node ends its branch. Own also counts bursts that move every
 * frame, and Finish turns a non-zero count into a value that changes on each call. Node addresses
 * go into the hash, so results compare only within one run.
 */
#include "app/engine/Look.h"

#include <cstring>
#include <string_view>

#include "app/engine/Image.h"
#include "app/engine/Node.h"
#include "app/engine/ParticleBurst.h"
#include "app/engine/Text.h"

namespace spades {

namespace {

// FNV-1a over the bytes of each value, in order.
class Hasher {
public:
    Hasher() = default;
    explicit Hasher(uint64_t seed) : h_(seed) {}
    void Bytes(const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) h_ = (h_ ^ p[i]) * 0x100000001b3ull;
    }
    void F(float v) {
        if (v == 0) v = 0;  // -0 and 0 look the same
        Bytes(&v, sizeof v);
    }
    void V(Vec2 v) {
        F(v.x);
        F(v.y);
    }
    void C(const Color& c) {
        F(c.r);
        F(c.g);
        F(c.b);
        F(c.a);
    }
    void I(uint64_t v) { Bytes(&v, sizeof v); }
    // The length goes in first, so "ab" then "c" hashes differently from "a" then "bc".
    void S(std::string_view s) {
        I(s.size());
        Bytes(s.data(), s.size());
    }
    uint64_t Value() const { return h_; }

private:
    uint64_t h_ = 0xcbf29ce484222325ull;
};

// State of one walk: the hash runs on from node to node, and stopped carries the end of the walk
// back up the recursion.
struct Walk {
    Hasher h;
    uint64_t moving = 0;
    const Node* stop = nullptr;
    bool stopped = false;
    bool skipDecorations = false;
};

// The node's own fields; false when it is not shown (nothing of it or under it is drawn).
bool Own(const Node& node, Hasher& h, uint64_t& moving, bool childCount = true) {
    if (!node.IsActive() || node.scale.x == 0 || node.scale.y == 0 || node.IsDestroyQueued()) return false;
    h.I(reinterpret_cast<uintptr_t>(&node));
    // The matrix reaches up to the canvas, so moving an ancestor changes this node's part too, as
    // does a held button's shrink.
    const Affine m = node.DrawMatrix();
    for (float v : {m.a, m.b, m.c, m.d, m.tx, m.ty}) h.F(v);
    h.V(node.LayoutSize());
    h.V(node.pivot);
    h.F(node.opacity);
    h.I(node.clipChildren);
    if (const auto* image = dynamic_cast<const Image*>(&node)) {
        h.S(image->sprite);
        // A Button also takes this branch, and its override brings in the disabled dimming.
        h.C(image->DrawColor());
        // A byte for each enum, then a bit for each flag: Radial (3) from Top (3), clockwise, with
        // the other flags off, gives 3 + 768 + 65536 = 66307.
        h.I(uint64_t(image->fillMethod) | uint64_t(image->fillOrigin) << 8 | uint64_t(image->fillClockwise) << 16 |
            uint64_t(image->sliced) << 17 | uint64_t(image->preserveAspect) << 18);
        h.F(image->fillAmount);
        h.F(image->sliceBorder);
    } else if (const auto* text = dynamic_cast<const Text*>(&node)) {
        h.S(text->text);
        h.F(text->fontSize);
        h.C(text->color);
        h.I(uint64_t(text->align) | uint64_t(text->vAlign) << 8 | uint64_t(text->bold) << 16 |
            uint64_t(text->shrinkToFit) << 17 | uint64_t(text->outline.enabled) << 18 |
            uint64_t(text->shadow.enabled) << 19);
        h.F(text->wrapWidth);
        h.C(text->outline.color);
        h.F(text->outline.width);
        h.C(text->shadow.color);
        h.V(text->shadow.offset);
    } else if (const auto* burst = dynamic_cast<const ParticleBurst*>(&node)) {
        // A burst that steps at a low rate looks the same between its steps.
        if (burst->stepEvery > 0) {
            h.S(burst->sprite);
            h.C(burst->color);
            h.I(uint64_t(burst->fade));
            for (const Particle& p : burst->Particles()) {
                h.V(p.position);
                h.F(p.rotation);
                h.F(p.size);
                h.F(p.age);
            }
        } else if (!burst->Particles().empty()) {
            // The particles themselves are not hashed here, since a non-zero count makes the
            // caller mix in a fresh counter anyway.
            ++moving;
        }
    }
    if (childCount) h.I(node.ChildCount());
    return true;
}

void Visit(const Node& node, Walk& w) {
    if (w.skipDecorations && node.decoration) {
        // Its presence counts, not what it shows.
        if (node.IsActive() && !node.IsDestroyQueued()) w.h.I(reinterpret_cast<uintptr_t>(&node));
        return;
    }
    if (!Own(node, w.h, w.moving)) return;
    if (&node == w.stop) {
        w.stopped = true;
        return;
    }
    for (const auto& child : node.Children()) {
        Visit(*child, w);
        // Ends the loops of the enclosing calls as well, so nothing drawn after stop is hashed.
        if (w.stopped) return;
    }
}

uint64_t Finish(Walk& w) {
    if (w.moving == 0) return w.h.Value();
    // Never equal to an earlier value: a counter mixed in.
    static uint64_t tick = 0;
    w.h.I(++tick);
    return w.h.Value();
}

}  // namespace

uint64_t LookSignature(const Node& root) {
    Walk w;
    Visit(root, w);
    return Finish(w);
}

uint64_t StillLookSignature(const Node& root) {
    Walk w;
    w.skipDecorations = true;
    Visit(root, w);
    return Finish(w);
}

uint64_t NodeLook(const Node& node, uint64_t seed) {
    Hasher h(seed);
    uint64_t moving = 0;
    // A hidden node hands the seed back unchanged, so it adds nothing when calls are chained over
    // several nodes.
    if (!Own(node, h, moving, false)) return seed;
    if (moving == 0) return h.Value();
    static uint64_t tick = 0;
    h.I(++tick);
    return h.Value();
}

uint64_t LookSignatureBefore(const Node& root, const Node& stop) {
    Walk w;
    w.stop = &stop;
    Visit(root, w);
    return Finish(w);
}

}  // namespace spades
