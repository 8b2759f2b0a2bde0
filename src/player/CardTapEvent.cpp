/*
 * Keeps a shared list of numbered handlers and calls them with a name. A Subscription holds only a
 * weak link and its number, so it can remove its own entry and outlive the event.
 */
#include "player/CardTapEvent.h"

#include <algorithm>

namespace spades {

CardTapEvent::Subscription::Subscription(Subscription&& other) noexcept
    : entries_(std::move(other.entries_)), id_(other.id_) {
    // With no number and no link, the moved-from object removes nothing when destroyed.
    other.id_ = -1;
}

CardTapEvent::Subscription& CardTapEvent::Subscription::operator=(Subscription&& other) noexcept {
    if (this != &other) {
        // The old handler is dropped before the new link is taken over.
        Reset();
        entries_ = std::move(other.entries_);
        id_ = other.id_;
        other.id_ = -1;
    }
    return *this;
}

void CardTapEvent::Subscription::Reset() {
    if (auto entries = entries_.lock()) {
        auto& list = entries->list;
        list.erase(std::remove_if(list.begin(), list.end(), [this](const Entry& e) { return e.id == id_; }),
                   list.end());
    }
    entries_.reset();
    id_ = -1;
}

CardTapEvent::Subscription CardTapEvent::Subscribe(Handler handler) {
    const int id = entries_->nextId++;
    entries_->list.push_back({id, std::move(handler)});
    return Subscription(entries_, id);
}

void CardTapEvent::Raise(const std::string& name) const {
    // Held for the whole announcement, whatever a reaction destroys.
    const std::shared_ptr<Entries> entries = entries_;
    // Handlers may change the list while it runs, so the loop walks a copy.
    const std::vector<Entry> copy = entries->list;
    for (const Entry& e : copy) {
        const auto& live = entries->list;
        if (std::any_of(live.begin(), live.end(), [&](const Entry& l) { return l.id == e.id; })) e.handler(name);
    }
}

}  // namespace spades
