#pragma once
// The popups that are up, and those waiting to open. A popup that arrives while another is
// up (a level-up screen during a reward) waits its turn and opens when the ones before it
// have gone, in arrival order. The topmost popup is the one drawn last, whenever it joined
// (the consent form on the persistent layer stays above a wheel opened later in the scene):
// the back key, Enter and the pointer reach it alone. With none up, the back key goes to the
// newest base handler (the table's leave confirmation). Popups join through Popup (Popup.h).
#include <functional>
#include <vector>

#include "app/engine/Node.h"

namespace spades {

class ModalStack {
public:
    // back: what the back key does to this popup; true when it acted. A popup without one
    // swallows the key (it takes input alone). A popup kept for the whole scene (a menu) is
    // pushed once and counts as up while it is active.
    void Push(Node& popup, std::function<bool()> back = {});
    // Opens now when no popup is up or waiting, else after them. If owner goes first, the
    // open is dropped and `dropped` runs instead.
    void WhenFree(Node& owner, std::function<void()> open, std::function<void()> dropped = {});
    // Under every popup, newest first, for as long as owner lives.
    void SetBase(Node& owner, std::function<bool()> back);

    bool AnyUp() const;
    // The popup up that is drawn last; nullptr when none is up.
    Node* Top() const;
    // The popups up, first drawn first.
    std::vector<Node*> Up() const;
    // True when no popup is up or `node` is inside the topmost: it may take input.
    bool Reaches(const Node& node) const;
    size_t WaitingCount() const { return waiting_.size(); }
    // The popup of type T on the stack, shown or hidden (a menu kept for the scene); nullptr
    // when none is, or once it is closing.
    template <class T>
    T* Find() const {
        for (const Entry& e : up_)
            if (e.node && !e.node->IsDestroyQueued())
                if (T* t = dynamic_cast<T*>(e.node.Get())) return t;
        return nullptr;
    }

    // The back key; false when nothing took it.
    bool Back();
    // The Enter key: presses the topmost popup's shown, interactable keyDefault button;
    // false when there is none.
    bool Enter();
    // Once a frame: forgets popups that have gone and opens the next waiting one.
    void Update();

private:
    struct Entry {
        NodeRef<> node;
        std::function<bool()> back;
    };
    struct Queued {
        NodeRef<> owner;
        std::function<void()> open, dropped;
    };
    void Prune();
    std::vector<Entry> up_;
    std::vector<Entry> bases_;
    std::vector<Queued> waiting_;
};

}  // namespace spades
