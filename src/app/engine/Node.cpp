/*
 * Implements an ownership tree: each parent holds its children by unique_ptr, and parent_ is a
 * plain pointer back up. Structural changes go through Adopt and TakeFromParent, and the callers
 * around them compare Enabled before and after to decide whether onEnable or onDisable runs down
 * the subtree. Geometry is not cached; matrices are worked out by walking to the root on each
 * call. Timed work is passed to a Scheduler with the node as its owner, and destruction cancels
 * it. Destroy marks the node first and normally leaves the deletion to the scheduler.
 */
#include "app/engine/Node.h"

#include <algorithm>

#include "app/engine/Scheduler.h"
#include "core/Log.h"

namespace spades {

Node::Node(std::string nodeName) : name(std::move(nodeName)) {}

Node::~Node() {
    // Refuse new work and read as gone before any routine frame is torn down.
    destroyQueued_ = true;
    // The cell outlives the node for as long as a NodeRef shares it; writing null here is what
    // makes those references read null.
    if (alive_) *alive_ = nullptr;
    if (scheduler_) scheduler_->CancelOwner(*this);
    // Children go next (member destruction), each cancelling its own work first.
}

const std::shared_ptr<Node*>& Node::AliveCell() const {
    // Made on first use and then shared, so every reference to this node watches the same cell.
    if (!alive_) alive_ = std::make_shared<Node*>(const_cast<Node*>(this));
    return alive_;
}

// --- tree

void Node::Adopt(std::unique_ptr<Node> child) {
    if (!child) return;
    child->parent_ = this;
    children_.push_back(std::move(child));
    Node& added = *children_.back();
    // Enabled is true only under the canvas root. A subtree built while detached gets no onEnable
    // until its top is attached there, and then the whole active part is told at once.
    if (added.Enabled()) added.NotifyActive(true);
}

// Only unlinks, without telling any handler; callers do that themselves. The result is the sole
// owner, so discarding it deletes the node.
std::unique_ptr<Node> Node::TakeFromParent() {
    if (!parent_) return nullptr;
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& c) { return c.get() == this; });
    std::unique_ptr<Node> self = std::move(*it);
    siblings.erase(it);
    parent_ = nullptr;
    return self;
}

std::unique_ptr<Node> Node::Detach() {
    if (!parent_) return nullptr;
    // onDisable runs while the node is still attached, so handlers can still reach its parent.
    if (Enabled()) NotifyActive(false);
    return TakeFromParent();
}

void Node::SetParent(Node& newParent, bool keepWorld) {
    // Starts at newParent itself, so moving a node under itself is refused too. Such a move would
    // make a loop in which the nodes own each other.
    for (const Node* n = &newParent; n; n = n->parent_) {
        if (n == this) {
            Log::Error("Node '" + name + "' cannot become a child of its own subtree");
            return;
        }
    }
    // Both values depend on the old parent chain, so they must be read before the node is
    // unlinked.
    const Vec2 world = WorldPosition();
    const bool wasEnabled = Enabled();
    std::unique_ptr<Node> self = TakeFromParent();
    if (!self) {
        Log::Error("Node '" + name + "' has no parent to move from");
        return;
    }
    self->parent_ = &newParent;
    newParent.children_.push_back(std::move(self));
    // Only the pivot keeps its place on the canvas; rotation and scale now combine with those of
    // the new parent.
    if (keepWorld) position = PositionForWorld(world);
    const bool nowEnabled = Enabled();
    // A move between two enabled parents calls neither handler.
    if (wasEnabled != nowEnabled) NotifyActive(nowEnabled);
}

void Node::DestroyChildren() {
    // The list is read afresh on each pass, because onDisable handlers may add or remove children.
    while (!children_.empty()) {
        Node& child = *children_.back();
        child.CancelSubtreeWork();
        if (child.Enabled()) child.NotifyActive(false);
        // The handlers may have moved it; remove it wherever it is now.
        std::unique_ptr<Node> gone = child.TakeFromParent();
        gone.reset();
    }
}

// A second call does nothing. The mark makes IsShown false for the whole subtree at once, while
// onDisable waits for FinishDestroy. With no current scheduler, a node that has a parent is
// deleted before this returns, so the caller must not touch it afterwards.
void Node::Destroy() {
    if (destroyQueued_) return;
    destroyQueued_ = true;
    CancelSubtreeWork();
    if (Scheduler* s = Scheduler::Current()) {
        s->QueueDestroy(*this);
    } else {
        FinishDestroy();  // no frame loop to wait for
    }
}

void Node::FinishDestroy() {
    if (!parent_) return;  // whoever holds it deletes it
    if (Enabled()) NotifyActive(false);
    std::unique_ptr<Node> self = TakeFromParent();
    // This deletes the node the method is running on, so nothing may follow it.
    self.reset();
}

bool Node::IsDestroyQueued() const {
    for (const Node* n = this; n; n = n->parent_)
        if (n->destroyQueued_) return true;
    return false;
}

void Node::CancelSubtreeWork() {
    if (scheduler_) scheduler_->CancelOwner(*this);
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->CancelSubtreeWork();
}

Node* Node::FindChild(std::string_view childName) const {
    for (const auto& c : children_)
        if (c->name == childName) return c.get();
    return nullptr;
}

// For "popup/title" the first pass looks up "popup" and cuts the path to "title"; the second finds
// no slash and ends the loop. An empty path gives this node itself, and among children with equal
// names the first one wins.
Node* Node::Find(std::string_view path) const {
    const Node* at = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        at = at->FindChild(part);
        if (!at) return nullptr;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Node*>(at);
}

int Node::SiblingIndex() const {
    if (!parent_) return 0;
    const auto& s = parent_->children_;
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i].get() == this) return static_cast<int>(i);
    return 0;
}

void Node::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    const int from = SiblingIndex();
    // Out-of-range indexes go to the nearest end. The index is the final place after removal: in A
    // B C D, moving A to 2 erases it, leaving B C D, and inserts it to give B C A D.
    const int to = std::clamp(index, 0, static_cast<int>(s.size()) - 1);
    if (from == to) return;
    auto moved = std::move(s[from]);
    s.erase(s.begin() + from);
    s.insert(s.begin() + to, std::move(moved));
}

void Node::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()) - 1);
}

void Node::SetAsFirstSibling() { SetSiblingIndex(0); }

// --- state

void Node::SetActive(bool active) {
    if (active_ == active) return;
    // Under an inactive ancestor, or off the canvas, the flag changes but Enabled stays false, so
    // no handler runs.
    const bool was = Enabled();
    active_ = active;
    const bool now = Enabled();
    if (was != now) NotifyActive(now);
}

// Looks at the active flags alone; unlike Enabled, it can be true in a tree that is not on the
// canvas.
bool Node::ActiveInHierarchy() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->active_) return false;
    return true;
}

bool Node::Enabled() const {
    const Node* n = this;
    for (; n->parent_; n = n->parent_)
        if (!n->active_) return false;
    return n->active_ && n->canvasRoot_;
}

void Node::NotifyActive(bool nowActive) {
    // auto copies the function, so a handler may replace or clear its own field while it runs. The
    // parent is told before its children.
    if (auto fn = nowActive ? onEnable : onDisable) fn();
    // Indexed, with the size read each time, because a handler may add or remove children and that
    // would invalidate iterators.
    for (size_t i = 0; i < children_.size(); ++i) {
        Node* c = children_[i].get();
        // An inactive child was not enabled before and is not now, so its whole branch is skipped.
        if (c->active_) c->NotifyActive(nowActive);
    }
}

bool Node::IsShown() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->active_ || n->scale.x == 0 || n->scale.y == 0 || n->destroyQueued_) return false;
    return true;
}

// --- geometry

Vec2 Node::LayoutSize() const { return fillParent && parent_ ? parent_->LayoutSize() : size; }

// A 100x40 node with pivot (0.5, 0.5) gives x -50, y -20; with pivot (0, 0) the rectangle starts
// at the origin.
Rect Node::LocalRect() const {
    const Vec2 s = LayoutSize();
    return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

// Given in the parent's own space. For a centred 200x100 parent, anchor (1, 0.5) gives (100, 0),
// the middle of its right edge.
Vec2 Node::AnchorPoint() const {
    if (!parent_) return {};
    const Rect r = parent_->LocalRect();
    return {r.x + anchor.x * r.w, r.y + anchor.y * r.h};
}

Affine Node::LocalMatrix() const {
    // Points are scaled first, then rotated, then moved, so a node's own scale and rotation act
    // about its pivot and leave its position alone.
    Affine m = Affine::Translate(AnchorPoint() + position);
    if (rotation != 0) m = m * Affine::Rotate(rotation);
    return m * Affine::Scale(scale);
}

Affine Node::WorldMatrix() const { return parent_ ? parent_->WorldMatrix() * LocalMatrix() : LocalMatrix(); }

Affine Node::DrawMatrix() const {
    // Recurses through DrawMatrix, so an ancestor's look scale also shrinks what is drawn under
    // it. WorldMatrix leaves it out, which keeps hit areas steady.
    Affine m = parent_ ? parent_->DrawMatrix() * LocalMatrix() : LocalMatrix();
    const float look = LookScale();
    return look == 1.0f ? m : m * Affine::Scale({look, look});
}

Vec2 Node::LocalToWorld(Vec2 local) const { return WorldMatrix().Apply(local); }

Vec2 Node::WorldToLocal(Vec2 world) const { return WorldMatrix().Inverse().Apply(world); }

Vec2 Node::WorldPosition() const { return LocalToWorld({0, 0}); }

Vec2 Node::PositionForWorld(Vec2 world) const {
    if (!parent_) return world;
    // Undoes the translation in LocalMatrix. With an unscaled, unrotated, centred 200x100 parent
    // at the canvas origin and anchor (1, 0.5), world (130, 20) minus (100, 0) gives position (30,
    // 20).
    return parent_->WorldToLocal(world) - AnchorPoint();
}

void Node::SetWorldPosition(Vec2 world) { position = PositionForWorld(world); }

Vec2 Node::WorldCentre() const { return LocalToWorld(LocalRect().Centre()); }

bool Node::ContainsWorldPoint(Vec2 world) const {
    const Affine m = WorldMatrix();
    // A zero scale here or above leaves no inverse, so such a node contains no point.
    if (!m.Invertible()) return false;
    return LocalRect().Contains(m.Inverse().Apply(world));
}

float Node::WorldOpacity() const {
    float o = 1;
    for (const Node* n = this; n; n = n->parent_) o *= n->opacity;
    return o;
}

// --- scheduled work

Scheduler* Node::SchedulerFor() const {
    // A scheduler already recorded for this node is preferred to the current one. When there is
    // neither, the starting methods return an empty handle and the work never runs.
    if (scheduler_) return scheduler_;
    Scheduler* s = Scheduler::Current();
    if (!s) Log::Error("Node '" + name + "': no engine is running, scheduled work dropped");
    return s;
}

TaskHandle Node::StartRoutine(Routine routine) {
    Scheduler* s = SchedulerFor();
    return s ? s->StartRoutine(*this, std::move(routine)) : TaskHandle();
}

void Node::StopAllRoutines() {
    // Uses the recorded scheduler directly, so stopping work on a node that never had any is
    // silent and logs no error.
    if (scheduler_) scheduler_->StopRoutines(*this);
}

TaskHandle Node::Invoke(std::string callName, double seconds, std::function<void()> fn, bool realtime) {
    Scheduler* s = SchedulerFor();
    return s ? s->Invoke(*this, std::move(callName), SecondsToMicros(seconds), std::move(fn), realtime) : TaskHandle();
}

TaskHandle Node::InvokeRepeating(std::string callName, double delay, double interval, std::function<void()> fn,
                                 bool realtime, bool catchUp) {
    Scheduler* s = SchedulerFor();
    return s ? s->InvokeRepeating(*this, std::move(callName), SecondsToMicros(delay),
                                  std::max<Micros>(0, SecondsToMicros(interval)), std::move(fn), realtime, catchUp)
             : TaskHandle();
}

void Node::CancelInvoke(std::string_view callName) {
    if (scheduler_) scheduler_->CancelInvoke(*this, callName);
}

void Node::CancelInvoke() {
    if (scheduler_) scheduler_->CancelInvokes(*this);
}

bool Node::IsInvoking(std::string_view callName) const { return scheduler_ && scheduler_->IsInvoking(*this, callName); }

bool Node::IsInvoking() const { return scheduler_ && scheduler_->IsInvoking(*this); }

TaskHandle Node::EveryFrame(std::function<void(float)> fn, bool realtime) {
    Scheduler* s = SchedulerFor();
    return s ? s->EveryFrame(*this, std::move(fn), realtime) : TaskHandle();
}

void Node::StopScheduled() {
    if (scheduler_) scheduler_->CancelOwner(*this);
}

void Node::CancelOwnWork() { StopScheduled(); }

// --- pointer

namespace {
const PointerHandler& HandlerFor(const Node& n, PointerKind kind) {
    switch (kind) {
        case PointerKind::Enter: return n.onPointerEnter;
        case PointerKind::Exit: return n.onPointerExit;
        case PointerKind::Down: return n.onPointerDown;
        case PointerKind::Up: return n.onPointerUp;
        case PointerKind::Click: return n.onClick;
        case PointerKind::BeginDrag: return n.onBeginDrag;
        case PointerKind::Drag: return n.onDrag;
        case PointerKind::EndDrag: return n.onEndDrag;
        case PointerKind::Scroll: return n.onScroll;
    }
    // The function returns a reference, so the fallback for a value outside the enum needs an
    // object that outlives the call.
    static const PointerHandler kNone;
    return kNone;
}
}  // namespace

bool Node::HandlesPointer(PointerKind kind) const { return static_cast<bool>(HandlerFor(*this, kind)); }

void Node::DeliverPointer(const PointerEvent& event) {
    // A copy: the handler may replace itself or delete this node.
    if (PointerHandler fn = HandlerFor(*this, event.kind)) fn(event);
}

}  // namespace spades
