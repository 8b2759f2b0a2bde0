// Card names, the rules of play, the winning card, turn order and the bridge from the
// game's records.
#include <gtest/gtest.h>

#include <vector>

#include "RulesTestUtil.h"
#include "core/Records.h"
#include "rules/RobotMove.h"
#include "rules/TableRecords.h"

namespace spades {
namespace {

using test::C;
using test::Cards;

TEST(CardNames, ParseAndPrint) {
    EXPECT_EQ(C("K-14"), MakeCard(CardType::K, 14));
    EXPECT_EQ(C("L-10"), MakeCard(CardType::L, 10));
    EXPECT_EQ(C("S-11"), MakeCard(CardType::S, 11));
    EXPECT_EQ(C("F-2"), MakeCard(CardType::F, 2));
    for (Card c = 0; c < kDeckSize; ++c) EXPECT_EQ(ParseCardName(CardName(c)), c);
    for (const char* bad :
         {"", "K", "K-", "K14", "X-5", "L-1", "L-15", "L-05", "L-+5", "l-5", "K-14x", " K-14", "K--3"})
        EXPECT_FALSE(ParseCardName(bad).has_value()) << bad;
    EXPECT_FALSE(ParseCardList("L-5 L-5").has_value());
    EXPECT_EQ(MaskToString(Cards("K-3, F-14 L-9 F-2 S-12 L-4")), "L-4 L-9 S-12 F-2 F-14 K-3");
}

TEST(CardNames, RecordsMapToCompactCards) {
    EXPECT_EQ(CardOf(SPADESCARD("K-14")), C("K-14"));
    EXPECT_EQ(CardOf(SPADESCARD("S-11")), C("S-11"));
    EXPECT_EQ(CardOf(SPADESCARD()), kNoCard);  // a blank card
}

struct PlayableCase {
    const char* hand;
    const char* trick;  // led by seat 0; seat 0 + count plays
    bool spadesBroken;
    const char* playable;
};

TEST(RulesOfPlay, PlayableCards) {
    const PlayableCase cases[] = {
        {"L-3 L-9 S-4 K-2", "L-5", false, "L-3 L-9"},      // follow suit
        {"S-4 F-6 K-2", "L-5", false, "S-4 F-6 K-2"},      // void: anything, spades included
        {"L-3 S-4 K-2 K-9", "", false, "L-3 S-4"},         // no spade lead before spades break
        {"L-3 S-4 K-2 K-9", "", true, "L-3 S-4 K-2 K-9"},  // broken: any lead
        {"K-2 K-9", "", false, "K-2 K-9"},                 // only spades: a spade may be led
        {"L-3 K-2", "K-5", true, "K-2"},                   // spade led: follow with a spade
        {"L-3 S-4", "K-5", true, "L-3 S-4"},
    };
    for (const PlayableCase& c : cases) {
        const int played = int(test::CardList(c.trick).size());
        std::array<std::string_view, 4> hands{};
        hands[std::size_t(played)] = c.hand;
        const TableState st = test::Table(Varient::Classic, hands, {3, 3, 3, 3}, {}, 0, c.trick, c.spadesBroken);
        EXPECT_EQ(MaskToString(PlayableCards(st, played)), c.playable) << c.hand << " on [" << c.trick << "]";
    }
}

TEST(RulesOfPlay, WinningCardAsTheTrickGrows) {
    TableState st = test::Table(Varient::Classic, {}, {3, 3, 3, 3}, {}, 2);
    const char* plays[] = {"L-5", "L-9", "K-2", "L-14"};
    const char* winning[] = {"L-5", "L-9", "K-2", "K-2"};
    for (int i = 0; i < 4; ++i) {
        st.hands[std::size_t(st.turn)] |= CardBit(C(plays[i]));
        PlayCard(st, C(plays[i]));
        EXPECT_EQ(st.HighCard(), C(winning[i])) << "after " << plays[i];
    }
    EXPECT_EQ(TrickWinner(st), 0);  // K-2 was the third card: seats 2, 3, 0
    EXPECT_EQ(CollectTrick(st), 0);
    EXPECT_EQ(st.made[0], 1);
    EXPECT_EQ(st.turn, 0);
    EXPECT_EQ(st.trickCount, 0);

    EXPECT_EQ(test::Table(Varient::Classic, {}, {}, {}, 0, "S-10 F-14").HighCard(), C("S-10"));
    EXPECT_EQ(test::Table(Varient::Classic, {}, {}, {}, 0, "K-4 K-12 L-14").HighCard(), C("K-12"));
    EXPECT_TRUE(BeatsCard(C("K-2"), C("L-14")));
    EXPECT_FALSE(BeatsCard(C("F-14"), C("S-2")));
}

TEST(RulesOfPlay, TurnsPassInSeatOrderAndADiscardedSpadeBreaksSpades) {
    TableState st = test::Table(Varient::Classic, {"L-4 K-3", "L-9", "L-2", "S-3"}, {3, 3, 3, 3}, {}, 3);
    EXPECT_FALSE(PlayCard(st, C("S-3")));
    EXPECT_EQ(st.turn, 0);  // seat 3 is followed by seat 0
    bool broke = false;
    EXPECT_TRUE(TryPlayCard(st, C("K-3"), &broke));  // void: may trump although unbroken
    EXPECT_TRUE(broke);
    EXPECT_TRUE(st.spadesBroken);
    EXPECT_EQ(st.turn, 1);
    EXPECT_FALSE(TryPlayCard(st, C("L-2")));  // not in seat 1's hand
    EXPECT_TRUE(TryPlayCard(st, C("L-9")));
    EXPECT_TRUE(TryPlayCard(st, C("L-2")));
    EXPECT_EQ(st.turn, -1);  // the trick is full until it is collected
    EXPECT_FALSE(TryPlayCard(st, C("L-4")));
    EXPECT_EQ(CollectTrick(st), 0);
    EXPECT_EQ(st.turn, 0);            // the winner leads
    EXPECT_EQ(CollectTrick(st), -1);  // nothing to collect
}

TEST(RulesOfPlay, IllegalPlaysAreRefused) {
    TableState st = test::Table(Varient::Classic, {"L-4 S-3 K-3", "", "", ""}, {3, 3, 3, 3});
    bool broke = true;
    EXPECT_FALSE(TryPlayCard(st, C("K-3"), &broke));  // spades unbroken, other suits held
    EXPECT_TRUE(TryPlayCard(st, C("S-3"), &broke));
    EXPECT_FALSE(broke);
    EXPECT_EQ(st.hands[0], Cards("L-4 K-3"));
}

TEST(RulesOfPlay, TheDealGivesBlocksOfThirteenFromSeatThree) {
    std::array<Card, kDeckSize> deck{};
    for (int i = 0; i < kDeckSize; ++i) deck[std::size_t(i)] = Card(kDeckSize - 1 - i);
    TableState st;
    DealHands(st, deck, Varient::Whiz, 2);
    for (int i = 0; i < kDeckSize; ++i) EXPECT_TRUE(Holds(st.hands[std::size_t(3 - i / 13)], deck[std::size_t(i)]));
    EXPECT_EQ(st.turn, 2);
    EXPECT_EQ(st.variant, Varient::Whiz);
}

// The screens' records: seat hands point into the shared deck, the trick cards carry their seat.
TEST(TableRecords, StateFromSeatRecordsAndBack) {
    Deck deck;
    InitCards(deck);
    std::vector<TableUserData> seats(4);
    const char* hands[4] = {"L-3 L-12 K-2", "S-4 S-9 F-6", "L-14 F-2", "K-9 K-11"};
    for (int s = 0; s < 4; ++s)
        for (Card c : test::CardList(hands[s]))
            seats[std::size_t(s)].player_cards.push_back(FindCard(deck, CardName(c)));
    seats[1].handDetail.Bid = 0;
    seats[1].bid_decide = true;
    seats[2].handDetail.Made = 2;
    seats[0].isBidnil = true;
    SPADESCARD* led = FindCard(deck, "L-5");
    led->_deckindex = 3;
    SPADESCARD* second = FindCard(deck, "K-3");
    second->_deckindex = 0;
    std::vector<SPADESCARD*> trick = {led, second};

    const TableState st = MakeTableState(Varient::Classic, seats, trick, true, 1);
    EXPECT_EQ(st.hands[1], Cards("S-4 S-9 F-6"));
    EXPECT_TRUE(st.IntactNil(1));
    EXPECT_TRUE(st.bidDecided[1]);
    EXPECT_TRUE(st.blindNil[0]);
    EXPECT_EQ(st.made[2], 2);
    EXPECT_EQ(st.trickCount, 2);
    EXPECT_EQ(st.HighCard(), C("K-3"));
    EXPECT_EQ(st.HighSeat(), 0);
    EXPECT_EQ(st.turn, 1);

    Random rng(1);
    SPADESCARD* chosen = ChooseRobotCard(st, 1, seats[1], rng);
    ASSERT_NE(chosen, nullptr);
    Random same(1);
    EXPECT_EQ(CardOf(*chosen), SpadesRobotMove::RobotChooseCard(st, 1, same));
    EXPECT_TRUE(chosen == FindCard(deck, CardName(CardOf(*chosen))));  // the deck's own record
    EXPECT_TRUE(IsPlayable(st, 1, *FindCard(deck, "F-6")));
    EXPECT_FALSE(IsPlayable(st, 1, *FindCard(deck, "L-3")));  // not seat 1's card
}

}  // namespace
}  // namespace spades
