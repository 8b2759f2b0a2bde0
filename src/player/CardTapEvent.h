#pragma once
// GS.OnCardTap: a card view announces its name when touched, and every card view on
// screen reacts. A view holds its Subscription while it is active.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace spades {

class CardTapEvent {
    struct Entry {
        int id;
        std::function<void(const std::string&)> handler;
    };
    struct Entries {
        std::vector<Entry> list;
        int nextId = 0;
    };

public:
    using Handler = std::function<void(const std::string& name)>;

    // Unsubscribes when reset or destroyed, harmlessly after the event itself is gone
    // (a scene's views may outlive GS at shutdown).
    class Subscription {
    public:
        Subscription() = default;
        ~Subscription() { Reset(); }
        Subscription(Subscription&& other) noexcept;
        Subscription& operator=(Subscription&& other) noexcept;
        Subscription(const Subscription&) = delete;
        Subscription& operator=(const Subscription&) = delete;

        void Reset();
        bool Active() const { return id_ >= 0 && !entries_.expired(); }

    private:
        friend class CardTapEvent;
        Subscription(std::weak_ptr<Entries> entries, int id) : entries_(std::move(entries)), id_(id) {}
        std::weak_ptr<Entries> entries_;
        int id_ = -1;
    };

    [[nodiscard]] Subscription Subscribe(Handler handler);
    // Every handler subscribed when the announcement starts and still subscribed when its
    // turn comes: a reaction may add or remove views.
    void Raise(const std::string& name) const;
    size_t SubscriberCount() const { return entries_->list.size(); }

private:
    std::shared_ptr<Entries> entries_ = std::make_shared<Entries>();
};

}  // namespace spades
