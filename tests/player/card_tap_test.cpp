// GS.OnCardTap: reactions that add or remove listeners mid-announcement, and views that
// outlive the event.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "player/CardTapEvent.h"

namespace spades {
namespace {

TEST(CardTapEvent, ListenersRemovedOrAddedDuringAnAnnouncement) {
    CardTapEvent event;
    std::vector<std::string> heard;
    std::optional<CardTapEvent::Subscription> second;
    std::optional<CardTapEvent::Subscription> late;
    // The first listener removes the second and adds a third: the second is not called,
    // the third only from the next announcement on.
    CardTapEvent::Subscription first = event.Subscribe([&](const std::string& n) {
        heard.push_back("1:" + n);
        second.reset();
        if (!late) late = event.Subscribe([&](const std::string& m) { heard.push_back("3:" + m); });
    });
    second = event.Subscribe([&](const std::string& n) { heard.push_back("2:" + n); });
    event.Raise("K-14");
    EXPECT_EQ(heard, (std::vector<std::string>{"1:K-14"}));
    event.Raise("L-2");
    EXPECT_EQ(heard, (std::vector<std::string>{"1:K-14", "1:L-2", "3:L-2"}));
    first.Reset();
    first.Reset();  // twice is harmless
    EXPECT_EQ(event.SubscriberCount(), 1u);
}

TEST(CardTapEvent, SubscriptionsMoveAndOutliveTheEvent) {
    int calls = 0;
    CardTapEvent::Subscription kept;
    {
        auto event = std::make_unique<CardTapEvent>();
        CardTapEvent::Subscription moved = event->Subscribe([&](const std::string&) { ++calls; });
        kept = std::move(moved);
        EXPECT_FALSE(moved.Active());
        EXPECT_TRUE(kept.Active());
        event->Raise("F-9");
        EXPECT_EQ(calls, 1);
    }
    EXPECT_FALSE(kept.Active());
    kept.Reset();  // the event is gone: nothing to remove, nothing breaks
}

}  // namespace
}  // namespace spades
