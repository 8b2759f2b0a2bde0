/*
 * Drives a horizontally scrolled content node from wheel, drag and inertia. Every move goes
 * through SetOffset, which clamps and reports to onScroll. A drag records recent offsets, and its
 * release may turn them into a velocity that Glide applies per frame until it slows or meets an
 * edge.
 */
#include "app/engine/ScrollView.h"

#include <algorithm>
#include <cmath>

namespace spades {

namespace {
constexpr double kVelocityWindow = 0.1;  // seconds of drag that set the release speed
constexpr float kStopSpeed = 1.0f;       // layout units per second
constexpr float kWheelStep = 80;         // layout units per wheel notch
}  // namespace

ScrollView::ScrollView(std::string nodeName) : Node(std::move(nodeName)) {
    raycastTarget = true;
    clipChildren = true;
    content_ = &Add<Node>("Content");
    content_->pivot = {0, 0.5f};
    content_->anchor = {0, 0.5f};  // the left edges meet at position 0
}

// The glide callback captures this, and base destructors run only after this class's members are
// gone.
ScrollView::~ScrollView() { CancelOwnWork(); }

// Content 1000 wide at scale 1 in a 300 wide view gives 700; content that fits gives 0, which pins
// the offset at 0.
float ScrollView::ScrollRange() const {
    return std::max(0.0f, content_->LayoutSize().x * content_->scale.x - LayoutSize().x);
}

float ScrollView::Offset() const { return -content_->position.x; }

void ScrollView::SetOffset(float offset) {
    const float clamped = std::clamp(offset, 0.0f, ScrollRange());
    content_->position.x = -clamped;
    // Calls a copy, so the handler may replace onScroll while it runs.
    if (auto fn = onScroll) fn(NormalizedPosition());
}

float ScrollView::NormalizedPosition() const {
    const float range = ScrollRange();
    return range > 0 ? std::clamp(Offset() / range, 0.0f, 1.0f) : 0.0f;
}

void ScrollView::SetNormalizedPosition(float t) {
    // A glide left running would move the strip off the requested position.
    StopMovement();
    SetOffset(std::clamp(t, 0.0f, 1.0f) * ScrollRange());
}

void ScrollView::StopMovement() {
    velocity_ = 0;
    glide_.Cancel();
}

bool ScrollView::HandlesPointer(PointerKind kind) const {
    if (kind == PointerKind::Down || kind == PointerKind::BeginDrag || kind == PointerKind::Drag ||
        kind == PointerKind::EndDrag || kind == PointerKind::Scroll)
        return true;
    return Node::HandlesPointer(kind);
}

void ScrollView::DeliverPointer(const PointerEvent& event) {
    switch (event.kind) {
        case PointerKind::Scroll:
            StopMovement();
            SetOffset(Offset() - event.scroll * kWheelStep);  // wheel up: towards the start
            break;
        case PointerKind::Down:
            StopMovement();  // a touch catches a gliding strip
            break;
        case PointerKind::BeginDrag:
            StopMovement();
            dragStartLocal_ = WorldToLocal(event.position);
            dragStartOffset_ = Offset();
            samples_.clear();
            samples_.emplace_back(event.time, Offset());
            break;
        case PointerKind::Drag:
        case PointerKind::EndDrag: {
            const Vec2 local = WorldToLocal(event.position);
            // Measured from the drag's start in the view's own space, so clamped steps add no
            // drift.
            SetOffset(dragStartOffset_ - (local.x - dragStartLocal_.x));
            samples_.emplace_back(event.time, Offset());
            while (samples_.size() > 1 && samples_.front().first < event.time - kVelocityWindow) samples_.pop_front();
            if (event.kind == PointerKind::EndDrag && inertia) {
                const auto& [t0, o0] = samples_.front();
                const double dt = event.time - t0;
                // Offset 100 to 150 within 0.1 s gives 500 units per second. After a rest longer
                // than the window only the release sample is left, so dt is 0 and no glide starts.
                velocity_ = dt > 1e-4 ? static_cast<float>((Offset() - o0) / dt) : 0.0f;
                if (std::fabs(velocity_) > kStopSpeed) glide_ = EveryFrame([this](float step) { Glide(step); }, true);
            }
            break;
        }
        default: break;
    }
    Node::DeliverPointer(event);
}

void ScrollView::Glide(float dt) {
    // Raising to dt makes the slowdown independent of frame rate: at 0.135, half a second keeps
    // about 0.37 of the speed.
    velocity_ *= std::pow(decelerationRate, dt);
    const float before = Offset();
    SetOffset(before + velocity_ * dt);
    const float after = Offset();
    const bool atEdge = (velocity_ < 0 && after <= 0) || (velocity_ > 0 && after >= ScrollRange());
    if (atEdge || std::fabs(velocity_) < kStopSpeed) StopMovement();
}

}  // namespace spades
