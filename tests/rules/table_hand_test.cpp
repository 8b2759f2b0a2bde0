// The hand in play: one door for every card, and what it reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/Cards.h"
#include "rules/TableHand.h"

namespace spades {
namespace {

// Drives a TableHand through the life of one hand: the deal, the bids, the plays, the collected
// trick and the score. The fixture owns the deck and the seats hold pointers into it, so a card
// looked up by name is the same record the seat holds. Tests fill the seats first, then call
// StartHand with the seat before the leader, then bid or play. Many checks compare two views that
// must stay in step: the seats' records, and the compact State() and Record().
struct HandAtTable {
    Deck deck;
    TableHand hand;
    HandAtTable() {
        InitCards(deck);
        // Give indexes the seats, so their blank records must exist before it is called.
        hand.SeatsForSetup().assign(kSeatCount, TableUserData());
    }
    SPADESCARD& Card(const char* name) { return *FindCard(deck, name); }
    // Seat s holds exactly the named cards.
    void Give(int seat, std::initializer_list<const char*> names) {
        auto& cards = hand.SeatsForSetup()[std::size_t(seat)].player_cards;
        for (const char* n : names) cards.push_back(&Card(n));
        SortCardList(cards);
    }
};

// A hand begins in one call: fresh records at a game's first hand, the totals and bags carried
// on at a later one; the dealt cards sorted with their spade count and ace-of-spades flag.
TEST(TableHand, NewHandDealsAndCarriesTheTotalsOn) {
    Deck deck;
    InitCards(deck);
    std::array<std::vector<SPADESCARD*>, kSeatCount> dealt;
    // Cards go round the table one at a time: card 0 to seat 0, card 5 to seat 1, so 52 cards give
    // each seat 13.
    for (int i = 0; i < kDeckSize; ++i) dealt[std::size_t(i % kSeatCount)].push_back(&deck[std::size_t(i)]);
    TableHand hand;
    for (const bool first : {true, false}) {
        // The second pass finds used records. A later hand must clear the bid of 4 and bid_decide
        // but keep the 120 points and 3 bags, where the first pass expects zeros.
        if (!first)
            for (TableUserData& s : hand.SeatsForSetup()) {
                s.handDetail.Bid = 4;
                s.handDetail.TotalPoints = 120;
                s.handDetail.TotalBags = 3;
                s.bid_decide = true;
            }
        hand.NewHand(Varient::Classic, 2, dealt, first);
        ASSERT_EQ(hand.Seats().size(), std::size_t(kSeatCount));
        EXPECT_EQ(hand.Leader(), 3);
        EXPECT_TRUE(hand.Trick().empty());
        for (std::size_t s = 0; s < kSeatCount; ++s) {
            const TableUserData& seat = hand.Seats()[s];
            EXPECT_EQ(seat.player_cards.size(), 13u);
            // A copy is sorted because dealt is passed to NewHand again in the second pass.
            std::vector<SPADESCARD*> sorted = dealt[s];
            EXPECT_EQ(seat.player_cards, SortCardList(sorted));
            EXPECT_EQ(seat.spadeCount,
                      std::count_if(sorted.begin(), sorted.end(), [](const SPADESCARD* c) { return c->isSpade(); }));
            EXPECT_EQ(seat.playerHaveK_1, std::any_of(sorted.begin(), sorted.end(),
                                                      [](const SPADESCARD* c) { return c->card_name == "K-14"; }));
            EXPECT_FALSE(seat.bid_decide);
            EXPECT_EQ(seat.handDetail.Bid, 0);
            EXPECT_EQ(seat.handDetail.TotalPoints, first ? 0 : 120);
            EXPECT_EQ(seat.handDetail.TotalBags, first ? 0 : 3);
        }
        // No card has been played yet, so the hands in the state still equal the deal kept in the
        // record.
        EXPECT_EQ(hand.State().hands, hand.Record().dealt);
    }
}

// Each seat holds only the card it plays, so every card may be played; the winner is read
// after each card, with stale flags from an earlier hand left on the cards.
TEST(TableHand, WinningCardAfterEachPlay) {
    // cards[s] is the one card seat s holds, and winners[s] the card winning after it is played.
    // In the first case L-9 beats L-5 in the suit led, K-2 beats both as a spade, and L-14 cannot
    // take the trick back.
    struct Case {
        std::vector<const char*> cards;
        std::vector<std::string> winners;
    };
    const Case cases[] = {
        {{"L-5", "L-9", "K-2", "L-14"}, {"L-5", "L-9", "K-2", "K-2"}},
        {{"S-10", "F-14"}, {"S-10", "S-10"}},  // a third suit never wins
        {{"K-4", "K-12", "L-14"}, {"K-4", "K-12", "K-12"}},
        {{"F-3", "K-2", "K-9", "F-14"}, {"F-3", "K-2", "K-9", "K-9"}},
    };
    for (const Case& c : cases) {
        HandAtTable t;
        for (std::size_t s = 0; s < c.cards.size(); ++s) {
            t.Give(int(s), {c.cards[s]});
            t.Card(c.cards[s]).isHigh = true;
        }
        t.hand.StartHand(Varient::Classic, 3);  // seat 0 leads
        std::vector<std::string> winners;
        for (std::size_t s = 0; s < c.cards.size(); ++s) {
            const PlayReport r = t.hand.Play(int(s), t.Card(c.cards[s]));
            ASSERT_TRUE(r.played) << c.cards[s];
            ASSERT_NE(t.hand.WinningCard(), nullptr);
            winners.push_back(t.hand.WinningCard()->card_name);
            EXPECT_EQ(r.winner, t.hand.WinningCard()->_deckindex);
            const auto& trick = t.hand.Trick();
            // The cards came in with isHigh set, so a count of one shows that Play cleared the
            // flag from the beaten cards as well.
            EXPECT_EQ(std::count_if(trick.begin(), trick.end(), [](const SPADESCARD* x) { return x->isHigh; }), 1);
        }
        EXPECT_EQ(winners, c.winners);
    }
}

TEST(TableHand, ATrickIsCollectedByItsWinnerWhoLeadsNext) {
    HandAtTable t;
    t.Give(0, {"L-14", "F-2"});
    t.Give(1, {"L-5", "F-3"});
    t.Give(2, {"L-9", "F-4"});
    t.Give(3, {"K-2", "F-5"});
    t.hand.StartHand(Varient::Classic, 0);  // seat 1 leads
    EXPECT_EQ(t.hand.Leader(), 1);
    EXPECT_EQ(t.hand.CollectTrick(), -1);  // nothing to collect yet
    const char* order[] = {"L-5", "L-9", "K-2", "L-14"};
    PlayReport last;
    for (int k = 0; k < 4; ++k) {
        // Seat 1 leads, so k = 0 to 3 gives seats 1, 2, 3, 0. Seat 3 has no L card and may play
        // K-2 although spades are unbroken.
        last = t.hand.Play((1 + k) % 4, t.Card(order[k]));
        ASSERT_TRUE(last.played) << order[k];
        EXPECT_EQ(last.trickComplete, k == 3);
        EXPECT_EQ(last.brokeSpades, k == 2);  // the hand's first spade
    }
    EXPECT_EQ(last.winner, 3);
    EXPECT_TRUE(t.hand.SpadesBroken());
    EXPECT_EQ(t.hand.CollectTrick(), 3);
    EXPECT_EQ(t.hand.Seats()[3].handDetail.Made, 1);
    EXPECT_EQ(t.hand.State().made[3], 1);
    EXPECT_EQ(t.hand.Leader(), 3);
    EXPECT_TRUE(t.hand.Trick().empty());
    EXPECT_EQ(t.hand.WinningCard(), nullptr);
    EXPECT_EQ(t.hand.Record().winners[0], 3);
    EXPECT_EQ(t.hand.Record().playCount, 4);
    // The cards left the seats' hands, and the state agrees with the records.
    for (int s = 0; s < 4; ++s) EXPECT_EQ(t.hand.Seats()[std::size_t(s)].player_cards.size(), 1u);
    EXPECT_EQ(CountCards(t.hand.State().hands[0]), 1);
}

TEST(TableHand, RefusesWhatMayNotBePlayedAndChangesNothing) {
    HandAtTable t;
    t.Give(0, {"L-5", "K-3"});
    t.Give(1, {"L-9", "F-3"});
    t.Give(2, {"F-9", "F-10"});
    t.Give(3, {"S-2", "S-3"});
    t.hand.StartHand(Varient::Classic, 3);               // seat 0 leads
    EXPECT_FALSE(t.hand.Play(1, t.Card("L-9")).played);  // not seat 1's turn
    EXPECT_FALSE(t.hand.Play(0, t.Card("K-3")).played);  // spades not broken, and it holds another suit
    EXPECT_FALSE(t.hand.Play(0, t.Card("F-9")).played);  // not its card
    ASSERT_TRUE(t.hand.Play(0, t.Card("L-5")).played);
    EXPECT_FALSE(t.hand.Play(1, t.Card("F-3")).played);  // it must follow suit
    // The trick still holds just L-5 and seat 1 both its cards, so the refused plays left no trace
    // there; the same seat may then play L-9.
    EXPECT_EQ(t.hand.Trick().size(), 1u);
    EXPECT_EQ(t.hand.Seats()[1].player_cards.size(), 2u);
    EXPECT_TRUE(t.hand.Play(1, t.Card("L-9")).played);
}

TEST(TableHand, BidsReachTheStateTheRobotsRead) {
    HandAtTable t;
    t.hand.StartHand(Varient::Classic, 1);
    t.hand.BeginBid(2);
    t.hand.SetBid(2, 4);
    t.hand.BeginBid(3);
    t.hand.SetBid(3, 0);
    EXPECT_TRUE(t.hand.Seats()[2].bid_decide);
    EXPECT_EQ(t.hand.Seats()[2].handDetail.Bid, 4);
    // Seat 2 would lead this hand, as StartHand was given 1; StateFor(0) returns the state with
    // seat 0 to move instead.
    const TableState s = t.hand.StateFor(0);
    EXPECT_EQ(s.turn, 0);
    EXPECT_TRUE(s.bidDecided[2]);
    EXPECT_EQ(s.bid[2], 4);
    EXPECT_TRUE(s.IsNil(3));
    EXPECT_FALSE(s.blindNil[0]);
    t.hand.BeginBid(0);
    // The third argument marks the bid as blind. It shows in the seat's record as isBidnil and in
    // the state as blindNil.
    t.hand.SetBid(0, 0, true);
    EXPECT_TRUE(t.hand.Seats()[0].isBidnil);
    EXPECT_TRUE(t.hand.State().blindNil[0]);
}

TEST(TableHand, ScoringReplacesTheSeatsRecordsAndFillsTheRecord) {
    for (Varient variant : {Varient::Classic, Varient::Solo}) {
        HandAtTable t;
        const int bids[] = {3, 0, 4, 5}, made[] = {4, 1, 3, 5};
        for (int s = 0; s < 4; ++s) {
            auto& d = t.hand.SeatsForSetup()[std::size_t(s)].handDetail;
            d.TotalPoints = 10 * s;
            d.TotalBags = s;
        }
        t.hand.StartHand(variant, 0);
        for (int s = 0; s < 4; ++s) {
            t.hand.BeginBid(s);
            t.hand.SetBid(s, bids[s]);
            // The tricks are written in directly instead of being played. They add up to 13, and
            // seat 1 has taken one after bidding 0.
            t.hand.SeatsForSetup()[std::size_t(s)].handDetail.Made = made[s];
        }
        // The method ScoreHand overwrites the seats' records, so its input is copied out first.
        // The expected scores come from the free ScoreHand on that same input: the test covers the
        // wiring, not the scoring sums.
        HandScores before{};
        for (int s = 0; s < 4; ++s) before[std::size_t(s)] = t.hand.Seats()[std::size_t(s)].handDetail;
        const HandScores want = ScoreHand(ScoreInputFrom(before, {}), variant);
        EXPECT_EQ(t.hand.ScoreHand(), want) << VariantName(variant);
        for (int s = 0; s < 4; ++s) {
            EXPECT_EQ(t.hand.Seats()[std::size_t(s)].handDetail, want[std::size_t(s)]);
            EXPECT_EQ(t.hand.Record().bids[std::size_t(s)], bids[s]);
        }
        EXPECT_EQ(t.hand.Record().scored, want);
    }
}

}  // namespace
}  // namespace spades
