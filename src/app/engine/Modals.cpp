/*
 * Keeps popups in the order they were pushed, base handlers in the order they were set, and a
 * queue of openings that could not run at once. The nodes are held by weak reference, and Prune
 * drops entries whose node is gone before WhenFree, Back, Enter or Update makes a decision. Popups
 * are searched newest first. Update has to run repeatedly for the queue to move, and it opens at
 * most one entry per call.
 */
#include "app/engine/Modals.h"

#include <algorithm>

#include "app/engine/Image.h"

namespace spades {

namespace {
bool Gone(const NodeRef<>& ref) { return !ref || ref->IsDestroyQueued(); }
// A popup kept for the whole scene (a menu, the scorecard) is up while it is active.
bool Up(const NodeRef<>& ref) { return !Gone(ref) && ref->ActiveInHierarchy(); }
}  // namespace

void ModalStack::Push(Node& popup, std::function<bool()> back) { up_.push_back({NodeRef<>(&popup), std::move(back)}); }

void ModalStack::WhenFree(Node& owner, std::function<void()> open, std::function<void()> dropped) {
    Prune();
    if (!AnyUp() && waiting_.empty()) {
        open();
        return;
    }
    waiting_.push_back({NodeRef<>(&owner), std::move(open), std::move(dropped)});
}

void ModalStack::SetBase(Node& owner, std::function<bool()> back) {
    bases_.push_back({NodeRef<>(&owner), std::move(back)});
}

void ModalStack::Prune() {
    const auto gone = [](const Entry& e) { return Gone(e.node); };
    up_.erase(std::remove_if(up_.begin(), up_.end(), gone), up_.end());
    bases_.erase(std::remove_if(bases_.begin(), bases_.end(), gone), bases_.end());
    std::vector<std::function<void()>> dropped;
    // The partition keeps arrival order and leaves the gone entries whole at the back, so their
    // dropped callbacks can still be taken. With remove_if that tail would hold unspecified
    // values.
    const auto part =
        std::stable_partition(waiting_.begin(), waiting_.end(), [](const Queued& w) { return !Gone(w.owner); });
    for (auto it = part; it != waiting_.end(); ++it)
        if (it->dropped) dropped.push_back(std::move(it->dropped));
    waiting_.erase(part, waiting_.end());
    // After the list is settled: a dropped call may ask for another popup.
    for (auto& d : dropped) d();
}

bool ModalStack::AnyUp() const {
    return std::any_of(up_.begin(), up_.end(), [](const Entry& e) { return Up(e.node); });
}

Node* ModalStack::Top() const {
    // An inactive popup stays in the list but is passed over, so the key goes to the next one that
    // is up.
    for (auto it = up_.rbegin(); it != up_.rend(); ++it)
        if (Up(it->node)) return it->node.Get();
    return nullptr;
}

bool ModalStack::Back() {
    Prune();
    for (auto it = up_.rbegin(); it != up_.rend(); ++it) {
        if (!Up(it->node)) continue;
        // Copied: the action may close this popup or open another.
        const auto back = it->back;
        return back ? back() : true;
    }
    for (auto it = bases_.rbegin(); it != bases_.rend(); ++it) {
        if (!it->node->ActiveInHierarchy()) continue;
        const auto back = it->back;
        // A base handler that returns false passes the key on to the next older one.
        if (back && back()) return true;
    }
    return false;
}

namespace {
Button* DefaultButton(Node& node) {
    // Depth first, a node before its children and children in sibling order; a hidden node ends
    // the search of its whole branch.
    if (!node.IsShown()) return nullptr;
    if (auto* b = dynamic_cast<Button*>(&node); b && b->keyDefault && b->interactable && b->onAction) return b;
    for (const auto& child : node.Children())
        if (Button* b = DefaultButton(*child)) return b;
    return nullptr;
}
}  // namespace

bool ModalStack::Enter() {
    Prune();
    Node* top = Top();
    Button* b = top ? DefaultButton(*top) : nullptr;
    if (!b) return false;
    const auto act = b->onAction;  // the action may close the popup
    act(b->action);
    return true;
}

void ModalStack::Update() {
    Prune();
    if (AnyUp() || waiting_.empty()) return;
    // Taken out of the queue before the call, because open may itself queue another popup and
    // change the vector.
    auto open = std::move(waiting_.front().open);
    waiting_.erase(waiting_.begin());
    open();
}

}  // namespace spades
