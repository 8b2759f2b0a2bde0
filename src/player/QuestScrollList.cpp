/*
 * Scrolls one content node inside a clipped view by a single offset, 0 at the top and ScrollRange
 * at the bottom. Wheel, drag and glide all move the list through SetOffset, which clamps the
 * offset and places the content. A drag records timed offsets, and its release turns them into a
 * speed that Glide wears down frame by frame. A new touch, a wheel turn or a jump to the top calls
 * StopMovement first, so no old glide works against it.
 */
#include "player/QuestScrollList.h"

#include <algorithm>
#include <cmath>

namespace spades {

namespace {
constexpr double kVelocityWindow = 0.1;  // seconds of drag that set the release speed
constexpr float kStopSpeed = 1.0f;       // layout units per second
constexpr float kWheelStep = 60;         // layout units per wheel notch
}  // namespace

QuestScrollList::QuestScrollList(std::string nodeName) : Node(std::move(nodeName)) {
    raycastTarget = true;
    clipChildren = true;
    content_ = &Add<Node>("Content");
    content_->pivot = {0.5f, 1.0f};
    Relayout();
}

QuestScrollList::~QuestScrollList() { CancelOwnWork(); }

// Zero when the rows fit. Ten rows of 78 in a view of 490 give 780 - 490 = 290.
float QuestScrollList::ScrollRange() const { return std::max(0.0f, content_->LayoutSize().y - LayoutSize().y); }

float QuestScrollList::Offset() const { return offset_; }

void QuestScrollList::SetOffset(float offset) {
    offset_ = std::clamp(offset, 0.0f, ScrollRange());
    // Scrolling down moves the content up (y is up).
    content_->position = {0, LayoutSize().y * 0.5f + offset_};
}

void QuestScrollList::Relayout() {
    content_->size.x = LayoutSize().x;
    SetOffset(offset_);
}

void QuestScrollList::ScrollToTop() {
    StopMovement();
    SetOffset(0);
}

void QuestScrollList::StopMovement() {
    velocity_ = 0;
    glide_.Cancel();
}

bool QuestScrollList::HandlesPointer(PointerKind kind) const {
    if (kind == PointerKind::Down || kind == PointerKind::BeginDrag || kind == PointerKind::Drag ||
        kind == PointerKind::EndDrag || kind == PointerKind::Scroll)
        return true;
    return Node::HandlesPointer(kind);
}

void QuestScrollList::DeliverPointer(const PointerEvent& event) {
    switch (event.kind) {
        case PointerKind::Scroll:
            StopMovement();
            SetOffset(offset_ - event.scroll * kWheelStep);  // wheel up: back towards the top
            break;
        case PointerKind::Down:
            StopMovement();  // a touch catches a gliding list
            break;
        case PointerKind::BeginDrag:
            StopMovement();
            dragStartY_ = WorldToLocal(event.position).y;
            dragStartOffset_ = offset_;
            samples_.clear();
            samples_.emplace_back(event.time, offset_);
            break;
        case PointerKind::Drag:
        case PointerKind::EndDrag: {
            // The offset is worked out from where the drag began, not step by step, so a pull
            // beyond an edge must be undone before the list moves again.
            const float y = WorldToLocal(event.position).y;
            // Dragging up reveals the rows below.
            SetOffset(dragStartOffset_ + (y - dragStartY_));
            samples_.emplace_back(event.time, offset_);
            while (samples_.size() > 1 && samples_.front().first < event.time - kVelocityWindow) samples_.pop_front();
            if (event.kind == PointerKind::EndDrag) {
                const auto& [t0, o0] = samples_.front();
                const double dt = event.time - t0;
                // A finger that rested for over 0.1 s leaves only the sample just added, so dt is
                // 0 and nothing glides. Otherwise 30 units in 0.1 s give 300 per second.
                velocity_ = dt > 1e-4 ? static_cast<float>((offset_ - o0) / dt) : 0.0f;
                if (std::fabs(velocity_) > kStopSpeed) glide_ = EveryFrame([this](float step) { Glide(step); }, true);
            }
            break;
        }
        default: break;
    }
    Node::DeliverPointer(event);
}

void QuestScrollList::Glide(float dt) {
    // The power of dt makes the slowdown independent of the frame rate: 300 falls to 40.5 after
    // one second.
    velocity_ *= std::pow(decelerationRate, dt);
    SetOffset(offset_ + velocity_ * dt);
    const bool atEdge = (velocity_ < 0 && offset_ <= 0) || (velocity_ > 0 && offset_ >= ScrollRange());
    if (atEdge || std::fabs(velocity_) < kStopSpeed) StopMovement();
}

}  // namespace spades
