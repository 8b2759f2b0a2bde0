#pragma once
// A horizontal slider: background, fill (follows the value) and an optional handle, all
// children sized to the slider. With interactable set, press and drag set the value.
#include <functional>
#include <string>

#include "app/engine/Image.h"

namespace spades {

class Slider : public Node {
public:
    explicit Slider(std::string nodeName = {});

    bool interactable = true;
    bool wholeNumbers = false;
    std::function<void(float value)> onValueChanged;

    float Value() const { return value_; }
    // Clamped to [min, max] (rounded with wholeNumbers); onValueChanged runs when it changes.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    void SetRange(float minValue, float maxValue);
    float MinValue() const { return min_; }
    float MaxValue() const { return max_; }
    float NormalizedValue() const;
    void SetNormalizedValue(float t);

    Image& Background() { return *background_; }
    Image& Fill() { return *fill_; }
    Image& Handle() { return *handle_; }  // inactive until a screen turns it on

    bool HandlesPointer(PointerKind kind) const override;
    void DeliverPointer(const PointerEvent& event) override;

private:
    float Clamp(float v) const;
    void Sync();
    void SetFromPointer(Vec2 canvasPoint);

    float min_ = 0, max_ = 1, value_ = 0;
    Image* background_;
    Image* fill_;
    Image* handle_;
};

}  // namespace spades
