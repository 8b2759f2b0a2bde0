/*
 * Finds the front-most node under a point and turns queued raw input into pointer events for
 * nodes. The input calls only append to a queue; Deliver later replays it in order, so handlers
 * run inside Deliver. Each replayed press, move or release updates the shared gesture state first,
 * then sends events that MakeEvent fills from that state. Targets are looked up by walking from
 * the hit node towards the root, so a plain label inside a button still leads to the button.
 */
#include "app/engine/Pointer.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "core/Log.h"

namespace spades {

namespace {

Node* HitNode(Node& n, Vec2 p, const Affine& parentWorld) {
    // A node refused here hides its whole subtree, since its children are visited only further
    // down.
    if (!n.IsActive() || n.scale.x == 0 || n.scale.y == 0 || n.IsDestroyQueued()) return nullptr;
    const Affine world = parentWorld * n.LocalMatrix();
    if (!world.Invertible()) return nullptr;
    // The point is taken back into the node's own space, so rotated or scaled nodes are tested
    // against their plain local rectangle.
    const bool inside = n.LocalRect().Contains(world.Inverse().Apply(p));
    // Without clipChildren the search goes on, so a child that sticks out of its parent can still
    // be hit.
    if (n.clipChildren && !inside) return nullptr;
    const auto& kids = n.Children();
    // Later children are tried first, and all children before the node itself, so the first hit
    // found is the front-most.
    for (size_t i = kids.size(); i-- > 0;)
        if (Node* hit = HitNode(*kids[i], p, world)) return hit;
    return n.raycastTarget && inside ? &n : nullptr;
}

Node* NearestHandling(Node* from, PointerKind a, PointerKind b) {
    for (Node* n = from; n; n = n->Parent())
        if (n->HandlesPointer(a) || n->HandlesPointer(b)) return n;
    return nullptr;
}

Node* NearestDragHandler(Node* from) {
    for (Node* n = from; n; n = n->Parent())
        if (n->HandlesPointer(PointerKind::BeginDrag) || n->HandlesPointer(PointerKind::Drag) ||
            n->HandlesPointer(PointerKind::EndDrag))
            return n;
    return nullptr;
}

}  // namespace

Node* HitTest(Node& root, Vec2 canvasPoint) { return HitNode(root, canvasPoint, Affine{}); }

PointerInput::PointerInput(Node& root, const Clock& realClock) : root_(root), real_(realClock) {}

void PointerInput::Press(Vec2 p) { queue_.push_back({RawKind::Press, p}); }
void PointerInput::Move(Vec2 p) { queue_.push_back({RawKind::Move, p}); }
void PointerInput::Release(Vec2 p) { queue_.push_back({RawKind::Release, p}); }
void PointerInput::CancelGesture() { queue_.push_back({RawKind::Cancel, position_}); }
void PointerInput::Back() { queue_.push_back({RawKind::Back, {}}); }
void PointerInput::Wheel(Vec2 p, float notches) { queue_.push_back({RawKind::Wheel, p, notches}); }

void PointerInput::Deliver() {
    pressedThisFrame_ = releasedThisFrame_ = backThisFrame_ = false;
    wheelThisFrame_ = 0;
    typed_ = std::move(typedQueue_);
    typedQueue_.clear();
    keys_ = std::move(keyQueue_);
    keyQueue_.clear();
    // The queue is moved out first, so events that a handler queues wait for the next Deliver and
    // cannot disturb this loop.
    std::vector<Raw> events = std::move(queue_);
    queue_.clear();
    for (const Raw& e : events) {
        switch (e.kind) {
            case RawKind::Press: DoPress(e.point); break;
            case RawKind::Move: DoMove(e.point); break;
            case RawKind::Release: DoRelease(e.point, false); break;
            case RawKind::Cancel: DoRelease(e.point, true); break;
            case RawKind::Back: backThisFrame_ = true; break;
            case RawKind::Wheel: DoWheel(e.point, e.amount); break;
        }
    }
}

void PointerInput::ConsumeKey(Key key) {
    keys_.erase(std::remove_if(keys_.begin(), keys_.end(), [key](const KeyPress& k) { return k.key == key; }),
                keys_.end());
}

void PointerInput::DoWheel(Vec2 p, float notches) {
    wheelThisFrame_ += notches;  // for the screens that read it themselves
    // A wheel is not a touch: it moves no gesture, only the list under it.
    Node* target = NearestHandling(Hit(p), PointerKind::Scroll, PointerKind::Scroll);
    if (!target) return;
    PointerEvent e = MakeEvent(PointerKind::Scroll);
    e.position = p;
    e.scroll = notches;
    target->DeliverPointer(e);
}

PointerEvent PointerInput::MakeEvent(PointerKind kind) const {
    PointerEvent e;
    e.kind = kind;
    e.position = position_;
    e.pressPosition = pressPosition_;
    e.delta = delta_;
    e.time = MicrosToSeconds(real_.Now());
    e.pressTime = pressTime_;
    // Both times come from the real clock: a press at 12.0 read at 12.5 gives 0.5.
    e.heldSeconds = e.time - pressTime_;
    e.dragging = dragging_;
    return e;
}

void PointerInput::Send(Node* node, PointerKind kind) {
    if (!node || node->IsDestroyQueued() || !node->HandlesPointer(kind)) return;
    // A throwing handler is logged here so that the caller can still finish its own state changes
    // and remaining sends.
    try {
        node->DeliverPointer(MakeEvent(kind));
    } catch (const std::exception& ex) {
        Log::Error(std::string("Pointer handler stopped by an exception: ") + ex.what());
    }
}

Node* PointerInput::Hit(Vec2 p) const {
    Node* hit = HitTest(root_, p);
    // A refused hit yields null; nodes behind it are not tried.
    return hit && reaches_ && !reaches_(*hit) ? nullptr : hit;
}

// Compares the old and new root-first paths and notifies only where they differ. From root, A, B
// to root, A, C the common length is 2, so B gets Exit and then C gets Enter.
void PointerInput::UpdateHover(Node* hit) {
    std::vector<NodeRef<>> path;
    for (Node* n = hit; n; n = n->Parent()) path.emplace_back(n);
    std::reverse(path.begin(), path.end());
    size_t common = 0;
    while (common < path.size() && common < hoverPath_.size() && hoverPath_[common].Get() == path[common].Get())
        ++common;
    std::vector<NodeRef<>> old = std::move(hoverPath_);
    hoverPath_ = path;
    for (size_t i = old.size(); i-- > common;) Send(old[i].Get(), PointerKind::Exit);
    for (size_t i = common; i < path.size(); ++i) Send(path[i].Get(), PointerKind::Enter);
}

void PointerInput::DoPress(Vec2 p) {
    if (down_) DoRelease(position_, true);  // a press we never saw end
    down_ = true;
    dragging_ = false;
    pressedThisFrame_ = true;
    position_ = pressPosition_ = p;
    delta_ = {};
    pressTime_ = MicrosToSeconds(real_.Now());
    Node* hit = Hit(p);
    // Both targets are fixed before any handler of this press runs, so an Enter handler cannot
    // change who owns the gesture.
    pressTarget_ = NearestHandling(hit, PointerKind::Down, PointerKind::Click);
    dragTarget_ = NearestDragHandler(hit);
    UpdateHover(hit);
    Send(pressTarget_.Get(), PointerKind::Down);
}

void PointerInput::DoMove(Vec2 p) {
    if (!down_) {
        position_ = p;
        return;
    }
    delta_ = p - position_;
    position_ = p;
    UpdateHover(Hit(p));
    // The distance is measured from the press point, not the last move: with the default threshold
    // of 10, an offset of (6, 8) is just enough.
    if (!dragging_ && dragTarget_ && (p - pressPosition_).Length() >= dragThreshold) {
        dragging_ = true;
        if (pressTarget_.Get() != dragTarget_.Get()) {
            Send(pressTarget_.Get(), PointerKind::Up);
            // Forgetting the pressed node keeps the release from sending it a second Up.
            pressTarget_.Reset();
        }
        Send(dragTarget_.Get(), PointerKind::BeginDrag);
    }
    if (dragging_) Send(dragTarget_.Get(), PointerKind::Drag);
}

void PointerInput::DoRelease(Vec2 p, bool cancelled) {
    if (!down_) return;
    delta_ = p - position_;
    position_ = p;
    releasedThisFrame_ = true;
    Node* press = pressTarget_.Get();
    Send(press, PointerKind::Up);
    if (!cancelled && !dragging_ && pressTarget_) {
        // The search starts again from what is under the pointer now, so releasing over another
        // child of the same button still counts.
        Node* clickNode = NearestHandling(Hit(p), PointerKind::Click, PointerKind::Click);
        if (clickNode == pressTarget_.Get()) Send(clickNode, PointerKind::Click);
    }
    if (dragging_) Send(dragTarget_.Get(), PointerKind::EndDrag);
    // Cleared only after EndDrag, so that event still reports dragging as true.
    down_ = false;
    dragging_ = false;
    pressTarget_.Reset();
    dragTarget_.Reset();
    UpdateHover(nullptr);
}

}  // namespace spades
