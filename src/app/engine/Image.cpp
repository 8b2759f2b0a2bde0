/*
 * Makes images pointer targets by default and builds buttons on them, whose hover and hold state
 * follows pointer events and drives the pressed look.
 */
#include "app/engine/Image.h"

namespace spades {

Image::Image(std::string nodeName, std::string spriteKey) : Node(std::move(nodeName)), sprite(std::move(spriteKey)) {
    raycastTarget = true;
}

Button::Button(std::string nodeName, std::string spriteKey, std::string actionText)
    : Image(std::move(nodeName), std::move(spriteKey)), action(std::move(actionText)) {}

Color Button::DrawColor() const {
    if (interactable) return color;
    return {color.r * disabledTint.r, color.g * disabledTint.g, color.b * disabledTint.b, color.a * disabledTint.a};
}

// Claims the kinds that drive the button's state, even when no node handler is set.
bool Button::HandlesPointer(PointerKind kind) const {
    switch (kind) {
        case PointerKind::Enter:
        case PointerKind::Exit:
        case PointerKind::Down:
        case PointerKind::Up:
        case PointerKind::Click: return true;
        default: return Node::HandlesPointer(kind);
    }
}

void Button::DeliverPointer(const PointerEvent& event) {
    switch (event.kind) {
        case PointerKind::Enter: inside_ = true; break;
        // down_ stays set, so sliding back in while still holding shows the button pressed again.
        case PointerKind::Exit: inside_ = false; break;
        case PointerKind::Down: down_ = inside_ = true; break;
        case PointerKind::Up: down_ = false; break;
        default: break;
    }
    NodeRef<Node> self(this);
    // Node handlers run first, so one that clears interactable also stops the action below.
    Node::DeliverPointer(event);
    // The node handler may have deleted the button.
    if (!self || event.kind != PointerKind::Click || !interactable || !onAction) return;
    // A copy keeps the callable alive if it replaces onAction while running.
    auto fn = onAction;
    fn(action);
}

}  // namespace spades
