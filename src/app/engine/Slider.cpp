/*
 * Keeps a clamped value and mirrors it in the fill amount and handle position. Pointer input
 * becomes a fraction of the width and goes through SetValue, so it follows the same clamping and
 * notification as calls from code.
 */
#include "app/engine/Slider.h"

#include <algorithm>
#include <cmath>

namespace spades {

Slider::Slider(std::string nodeName) : Node(std::move(nodeName)) {
    size = {300, 24};
    raycastTarget = true;
    background_ = &Add<Image>("Background");
    background_->fillParent = true;
    // The children ignore raycasts so that the slider itself is the pointer target.
    background_->raycastTarget = false;
    background_->color = {0.2f, 0.2f, 0.2f, 1};
    fill_ = &Add<Image>("Fill");
    fill_->fillParent = true;
    fill_->raycastTarget = false;
    fill_->fillMethod = FillMethod::Horizontal;
    fill_->fillOrigin = FillOrigin::Left;
    handle_ = &Add<Image>("Handle");
    handle_->size = {32, 32};
    handle_->raycastTarget = false;
    handle_->SetActive(false);
    Sync();
}

float Slider::Clamp(float v) const {
    // NaN would pass through std::clamp; it and both infinities become the minimum.
    if (!std::isfinite(v)) v = min_;
    v = std::clamp(v, min_, max_);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValueWithoutNotify(float value) {
    value_ = Clamp(value);
    Sync();
}

void Slider::SetValue(float value) {
    const float v = Clamp(value);
    // Compared after clamping, so dragging on past an end does not notify again.
    if (v == value_) return;
    value_ = v;
    Sync();
    if (auto fn = onValueChanged) fn(value_);
}

void Slider::SetRange(float minValue, float maxValue) {
    if (maxValue < minValue) std::swap(minValue, maxValue);
    min_ = minValue;
    max_ = maxValue;
    const float old = value_;
    value_ = Clamp(value_);
    // Runs even when the value stays: 5 in 0 to 10 fills half, in 0 to 20 a quarter.
    Sync();
    if (value_ != old)
        if (auto fn = onValueChanged) fn(value_);
}

float Slider::NormalizedValue() const { return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.0f; }

void Slider::SetNormalizedValue(float t) { SetValue(min_ + (max_ - min_) * std::clamp(t, 0.0f, 1.0f)); }

void Slider::Sync() {
    const float t = NormalizedValue();
    fill_->fillAmount = t;
    // The handle sits at the value along the width; SetValue again after resizing.
    handle_->position = {(t - 0.5f) * LayoutSize().x, 0};
}

void Slider::SetFromPointer(Vec2 canvasPoint) {
    const Rect r = LocalRect();
    // Avoids dividing by a zero width.
    if (r.w <= 0) return;
    const Vec2 local = WorldToLocal(canvasPoint);
    // With r.x at -150 and a width of 300, local x 75 gives 0.75.
    SetNormalizedValue((local.x - r.x) / r.w);
}

bool Slider::HandlesPointer(PointerKind kind) const {
    // BeginDrag and EndDrag are claimed too, though only Down and Drag set the value.
    if (interactable && (kind == PointerKind::Down || kind == PointerKind::BeginDrag || kind == PointerKind::Drag ||
                         kind == PointerKind::EndDrag))
        return true;
    return Node::HandlesPointer(kind);
}

void Slider::DeliverPointer(const PointerEvent& event) {
    if (interactable && (event.kind == PointerKind::Down || event.kind == PointerKind::Drag))
        SetFromPointer(event.position);
    Node::DeliverPointer(event);
}

}  // namespace spades
