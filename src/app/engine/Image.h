#pragma once
// Image and Button parts. A sprite is named by a key ("card/K-14", "felt/2", "coin",
// "file:/path.png") that the renderer resolves; an empty key draws a plain rectangle
// in the tint colour.
#include <functional>
#include <string>

#include "app/engine/Node.h"
#include "core/Color.h"

namespace spades {

enum class FillMethod { None, Horizontal, Vertical, Radial };
// Horizontal: Left / Right; Vertical: Bottom / Top; Radial: where the sweep starts
// (Top is twelve o'clock).
enum class FillOrigin { Left, Right, Bottom, Top };

class Image : public Node {
public:
    explicit Image(std::string nodeName = {}, std::string spriteKey = {});

    std::string sprite;
    Color color;  // tint
    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1;  // 0..1, the part shown
    FillOrigin fillOrigin = FillOrigin::Left;
    bool fillClockwise = true;
    bool sliced = false;    // 9-slice: corners keep their size
    float sliceBorder = 0;  // layout units at each edge
    bool preserveAspect = false;

    // The tint as drawn (a disabled button dims it).
    virtual Color DrawColor() const { return color; }
};

// Reports its action text to onAction when clicked while interactable; the node handlers
// (onClick, ...) run either way. Shrinks to pressedScale while held (drawing only).
class Button : public Image {
public:
    explicit Button(std::string nodeName = {}, std::string spriteKey = {}, std::string actionText = {});

    bool interactable = true;
    std::string action;
    std::function<void(const std::string& action)> onAction;
    float pressedScale = 0.95f;
    // The Enter key presses it while the popup holding it is the topmost one (and it is
    // shown and interactable): a popup's main button.
    bool keyDefault = false;
    Color disabledTint{0.78f, 0.78f, 0.78f, 0.5f};  // multiplies the tint when not interactable

    bool IsPressed() const { return interactable && down_ && inside_; }
    Color DrawColor() const override;
    bool HandlesPointer(PointerKind kind) const override;
    void DeliverPointer(const PointerEvent& event) override;

protected:
    float LookScale() const override { return IsPressed() ? pressedScale : 1.0f; }

private:
    bool down_ = false, inside_ = false;
};

}  // namespace spades
