#include "app/engine/Popup.h"

#include "app/engine/Engine.h"

namespace spades {

Popup::Popup(std::string name) : Node(std::move(name)) {
    if (Engine* engine = Engine::Current()) Join(engine->Modals());
}

Popup::Popup(std::string name, ModalStack& stack) : Node(std::move(name)) { Join(stack); }

Popup::Popup(std::string name, ModalStack& stack, std::function<bool()> back)
    : Node(std::move(name)), back_(std::move(back)) {
    Join(stack);
}

// The call goes through the virtual at key time, when the subclass is whole.
void Popup::Join(ModalStack& stack) {
    stack.Push(*this, [this] { return OnBack(); });
}

}  // namespace spades
