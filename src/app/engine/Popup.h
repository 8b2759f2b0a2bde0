#pragma once
// A screen that takes input alone while it is up. It joins the popup stack as it is made and
// leaves when it is destroyed, so no popup can be up without the stack knowing: every popup
// is a Popup (or is built under one).
#include <functional>
#include <string>

#include "app/engine/Modals.h"
#include "app/engine/Node.h"

namespace spades {

class Popup : public Node {
public:
    // On the stack of the engine running now (popups built without one at hand).
    explicit Popup(std::string name);
    Popup(std::string name, ModalStack& stack);
    // A popup made from a plain builder: its back key action given, not overridden.
    Popup(std::string name, ModalStack& stack, std::function<bool()> back);

    // What the back key does while this is the topmost popup; true when it acted. Without an
    // action the key is swallowed (the popup takes input alone).
    virtual bool OnBack() { return back_ ? back_() : true; }
    void SetBack(std::function<bool()> back) { back_ = std::move(back); }

private:
    void Join(ModalStack& stack);
    std::function<bool()> back_;
};

}  // namespace spades
