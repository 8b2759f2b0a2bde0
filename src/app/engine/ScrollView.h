#pragma once
// Horizontal scroll area. Content() holds the scrolled children; set its size.x to the
// total width (its pivot and anchor are its left edge, its position.x is minus the offset). At position 0 the content's
// left edge is at the view's left edge; at 1 its right edge is at the view's right edge. Dragging scrolls (clamped); a
// release while moving glides on (inertia, real time). A tap on a button inside still clicks: the drag only begins past
// the pointer's drag threshold.
#include <deque>
#include <functional>
#include <string>

#include "app/engine/Node.h"

namespace spades {

class ScrollView : public Node {
public:
    explicit ScrollView(std::string nodeName = {});
    ~ScrollView() override;

    bool inertia = true;
    float decelerationRate = 0.135f;  // velocity kept after one second of gliding
    std::function<void(float normalized)> onScroll;

    Node& Content() { return *content_; }
    float NormalizedPosition() const;
    void SetNormalizedPosition(float t);
    float ScrollRange() const;  // how far the content can move, layout units
    void StopMovement();
    bool Gliding() const { return glide_.IsRunning(); }

    bool HandlesPointer(PointerKind kind) const override;
    void DeliverPointer(const PointerEvent& event) override;

private:
    void SetOffset(float offset);
    float Offset() const;
    void Glide(float dt);

    Node* content_;
    float velocity_ = 0;
    float dragStartOffset_ = 0;
    Vec2 dragStartLocal_;
    std::deque<std::pair<double, float>> samples_;  // (time, offset) of recent drag steps
    TaskHandle glide_;
};

}  // namespace spades
