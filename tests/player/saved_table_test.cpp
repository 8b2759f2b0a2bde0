// The saved game in progress: its text and the hand played again from it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Random.h"
#include "player/SavedTable.h"
#include "rules/Bidding.h"
#include "rules/CardSet.h"
#include "rules/TableRecords.h"

namespace spades {
namespace {

// A hand played by the robots' rules at a table, kept the way the table keeps it.
struct LiveHand {
    Deck deck;
    TableHand hand;
    // Filled in step with the hand: the constructor records the deck and bids, and PlayTo appends
    // each card played, so encoding it at a stop describes the hand up to that point.
    SavedTable saved;

    // The seed fixes both the shuffle and the dealer, so seed 5 gives dealer 1. An empty `before`
    // makes this the first hand of the game; otherwise the seats carry on from the last entry's
    // scores.
    LiveHand(Varient variant, uint64_t seed, const std::vector<HandScores>& before = {}) {
        Random rng(seed);
        InitCards(deck);
        Shuffle(deck, rng);
        auto& seats = hand.SeatsForSetup();
        seats.assign(kSeatCount, TableUserData());
        // The earlier scores must be in the seats before NewHand, which is also told whether this
        // is a first hand.
        if (!before.empty())
            for (std::size_t s = 0; s < std::size_t(kSeatCount); ++s) seats[s].handDetail = before.back()[s];
        const int dealer = int(seed % kSeatCount);
        if (seed == 3) {  // a private table's house rules
            saved.rules.bagLimit = 5;
            saved.rules.nilValue = 50;
            saved.rules.spadesLeadAnyTime = true;
        }
        hand.NewHand(variant, dealer, DealtHands(deck), before.empty(), saved.rules);
        saved.table = {variant, -250, 250, 2000};
        // Four boots of 2000, the largest pot accepted at this table; one chip more is a refused
        // case below.
        saved.pot = 8000;
        saved.game = 3;
        saved.tally = {2, 130, 1, 1, 0, 0, 0, 3, 1};
        // Seat 0 is the user and keeps its default player; the robots in seats 1 to 3 get ids 1001
        // to 1003, all different because one robot in two seats is refused.
        for (std::size_t s = 1; s < std::size_t(kSeatCount); ++s) saved.seats[s].player.userId = 1000 + int32_t(s);
        saved.scoredHands = before;
        saved.handInPlay = true;
        // Taken after the shuffle, so the saved order is the one the hands were dealt from.
        for (std::size_t i = 0; i < std::size_t(kDeckSize); ++i) saved.deck[i] = CardOf(deck[i]);
        saved.dealer = dealer;
        // Bids are saved in bidding order from the leader, not by seat. With dealer 0 the first
        // entry belongs to seat 1 and the user's comes last.
        for (int k = 0, seat = hand.Leader(); k < kSeatCount; ++k, seat = NextSeat(seat)) {
            hand.BeginBid(seat);
            const bool blind = seat == 0 && seed % 3 == 0;  // now and then the user bids blind nil
            // A blind bid skips the robot's calculation and is entered as 0. Of the seeds used in
            // these tests only 3 makes the user bid blind.
            const int bid = blind ? 0 : RobotBidSelectionCalculation(hand.StateFor(seat), seat, rng);
            hand.SetBid(seat, bid, blind);
            saved.bids.push_back({bid, blind});
        }
        // The generator's state once the deal and the bids are done. PlayTo draws from the
        // caller's generator instead, so this value stays the same through the whole hand.
        saved.draws = rng.State();
    }
    // Plays on until `cards` cards have been played in all.
    void PlayTo(int cards, Random& rng) {
        // The target is a total for the hand, not a number of further cards: PlayTo(8) followed by
        // PlayTo(12) plays one more trick, and PlayTo(0) plays nothing.
        while (hand.Record().playCount < cards) {
            const int seat = hand.State().turn;
            SPADESCARD* card = ChooseRobotCard(hand.State(), seat, hand.Seats()[std::size_t(seat)], rng);
            // A refused card ends PlayTo here; otherwise the count might never reach the target
            // and the loop would not end.
            ASSERT_TRUE(card && hand.Play(seat, *card).played);
            saved.plays.push_back(CardOf(*card));
            // The fourth card completes a trick and it is collected at once, so a stop at a
            // multiple of four leaves no cards waiting on the table.
            if (hand.Trick().size() == std::size_t(kTrickSize)) hand.CollectTrick();
        }
    }
};

// The live and the restored hand point into different decks, so their cards are compared by name,
// in order, rather than by pointer.
std::vector<std::string> Names(const std::vector<SPADESCARD*>& cards) {
    std::vector<std::string> names;
    for (const SPADESCARD* c : cards) names.push_back(c->card_name);
    return names;
}

// Saved at every trick of whole hands of each variant, read back and played again, the hand
// is the one that was played: cards, bids, tricks, the rules' state, what the seats saw,
// the last trick and the record.
TEST(SavedTable, AHandPlayedAgainFromItsTextIsTheHandThatWasPlayed) {
    for (Varient variant : kAllVariants) {
        // Each seed brings its own situation: 1 is a plain first hand, 2 follows an earlier scored
        // hand, and 3 has house rules and a blind nil.
        for (uint64_t seed : {1u, 2u, 3u}) {
            SCOPED_TRACE(std::string(VariantName(variant)) + " seed " + std::to_string(seed));
            HandScores earlier{};
            earlier[0].TotalPoints = 64;
            earlier[1].TotalPoints = -30;
            earlier[2].TotalBags = 4;
            LiveHand live(variant, seed, seed == 2 ? std::vector<HandScores>{earlier} : std::vector<HandScores>{});
            Random rng(seed * 77);
            // Stops at 0, 4, 8 and so on up to 48 cards, with the same live hand playing on
            // between stops. The finished hand is left to the scorecard test.
            for (int cards = 0; cards <= kDeckSize - kTrickSize; cards += kTrickSize) {
                live.PlayTo(cards, rng);
                std::string why;
                const std::optional<SavedTable> read = DecodeSavedTable(EncodeSavedTable(live.saved), &why);
                ASSERT_TRUE(read) << why;
                EXPECT_EQ(read->bids, live.saved.bids);
                EXPECT_EQ(read->plays, live.saved.plays);
                EXPECT_EQ(read->draws, live.saved.draws);
                EXPECT_EQ(read->tally, live.saved.tally);
                Deck deck;
                TableHand again;
                ASSERT_TRUE(RestoreHand(*read, deck, again, &why)) << why;
                EXPECT_EQ(read->rules, live.saved.rules);
                EXPECT_EQ(again.Rules(), live.hand.Rules());
                EXPECT_EQ(again.State(), live.hand.State());
                EXPECT_EQ(again.History(), live.hand.History());
                EXPECT_EQ(again.Leader(), live.hand.Leader());
                const HandRecord &a = again.Record(), &b = live.hand.Record();
                EXPECT_EQ(a.dealt, b.dealt);
                EXPECT_EQ(a.playCount, b.playCount);
                EXPECT_EQ(a.cards, b.cards);
                EXPECT_EQ(a.winners, b.winners);
                EXPECT_EQ(again.LastTrick().has_value(), live.hand.LastTrick().has_value());
                // Before the first trick is collected neither hand has a last trick, so the winner
                // is read only when there is one.
                if (again.LastTrick()) {
                    EXPECT_EQ(again.LastTrick()->winner, live.hand.LastTrick()->winner);
                }
                for (std::size_t s = 0; s < std::size_t(kSeatCount); ++s) {
                    const TableUserData &x = again.Seats()[s], &y = live.hand.Seats()[s];
                    EXPECT_EQ(Names(x.player_cards), Names(y.player_cards));
                    EXPECT_EQ(x.handDetail, y.handDetail);
                    EXPECT_EQ(x.bid_decide, y.bid_decide);
                    EXPECT_EQ(x.isBidnil, y.isBidnil);
                    EXPECT_EQ(x.spadeCount, y.spadeCount);
                }
                // The next shuffle starts from the same deck.
                for (std::size_t i = 0; i < std::size_t(kDeckSize); ++i)
                    EXPECT_EQ(deck[i].card_name, live.deck[i].card_name);
            }
        }
    }
}

// A scored hand waiting on the scorecard: the seats hold the scored records and no card.
TEST(SavedTable, AScoredHandComesBackAsItsScoredRecords) {
    LiveHand live(Varient::Classic, 5);
    Random rng(9);
    // All 52 cards are played and the last trick collected before the hand is scored.
    live.PlayTo(kDeckSize, rng);
    HandScores scored = live.hand.ScoreHand();
    live.saved.scoredHands.push_back(scored);
    live.saved.recordLines.push_back(HandRecordLine(Varient::Classic, 3, 1, live.hand.Record()));
    // The move from play to scorecard: the scores and the record line are added first, then the
    // hand's bids and plays are dropped. With no hand in play there must be a scored one, or the
    // text is refused.
    live.saved.handInPlay = false;
    live.saved.bids.clear();
    live.saved.plays.clear();
    const std::optional<SavedTable> read = DecodeSavedTable(EncodeSavedTable(live.saved));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->recordLines, live.saved.recordLines);
    EXPECT_EQ(read->HandNumber(), 1);
    Deck deck;
    TableHand again;
    ASSERT_TRUE(RestoreHand(*read, deck, again));
    for (std::size_t s = 0; s < std::size_t(kSeatCount); ++s) {
        EXPECT_EQ(again.Seats()[s].handDetail, scored[s]);
        EXPECT_TRUE(again.Seats()[s].player_cards.empty());
    }
    // The score text shows the totals of seats 0 and 1.
    EXPECT_EQ(read->ScoreText(), std::to_string(scored[0].TotalPoints) + " : " + std::to_string(scored[1].TotalPoints));
}

// Text that is not a table this version can continue is refused with its reason, never
// half read.
TEST(SavedTable, TextThatIsNotARestorableTableIsRefusedWithItsReason) {
    // Seed 4 makes seat 0 the dealer, with no blind bid and no house rules; two tricks are played
    // so that there are plays to spoil.
    LiveHand live(Varient::Classic, 4);
    Random rng(4);
    live.PlayTo(8, rng);
    const nlohmann::json good = nlohmann::json::parse(EncodeSavedTable(live.saved));
    // Each change is made to a fresh copy of the good record, so every case that uses it differs
    // from valid text by that change alone.
    auto with = [&](const std::function<void(nlohmann::json&)>& change) {
        nlohmann::json j = good;
        change(j);
        return j.dump();
    };
    struct Case {
        const char* name;
        std::string text;
        const char* reason;  // a part of the reason
    };
    const std::vector<Case> cases = {
        {"not JSON", "{\"format\":1,", "parse"},
        {"a list", "[1,2]", "not an object"},
        {"another version", with([](auto& j) { j["format"] = 7; }), "another version"},
        {"a variant that does not exist", with([](auto& j) { j["variant"] = "Poker"; }), "no such variant"},
        {"a stake no table has", with([](auto& j) { j["boot"] = 1234; }), "a stake no table has"},
        {"a pot bigger than four boots", with([](auto& j) { j["pot"] = 8001; }), "pot"},
        {"three seats", with([](auto& j) { j["seats"].erase(0); }), "not four seats"},
        {"one robot in two seats", with([](auto& j) { j["seats"][2] = j["seats"][1]; }), "two seats"},
        {"a card twice in the deck", with([](auto& j) { j["deck"][1] = j["deck"][0]; }), "twice"},
        {"a deck of 51", with([](auto& j) { j["deck"].erase(0); }), "whole deck"},
        {"not a card", with([](auto& j) { j["plays"][0] = "X-99"; }), "not a card"},
        {"a card the seat does not hold", with([&](auto& j) {
             // A card seat 2 still holds after two tricks, put in place of the first play. It is a
             // real card and no other play uses it, so only the seat playing it is wrong.
             j["plays"][0] =
                 CardName(CardOf(*live.hand.Seats()[std::size_t((live.saved.dealer + 2) % 4)].player_cards[0]));
         }),
         "against the rules"},
        {"a robot's blind nil", with([&](auto& j) {
             // The first bid is from the seat after the dealer. If that were seat 0, the user, who
             // may bid blind nil, the second bid would be changed instead; with dealer 0 it is the
             // first.
             j["bids"][(live.saved.dealer + 1) % 4 == 0 ? 1 : 0] = {0, true};
         }),
         "bid"},
        {"a bid of 14", with([](auto& j) {
             // A hand has only 13 tricks, so 14 is the first bid out of range.
             j["bids"][0] = {14, false};
         }),
         "bid"},
        {"plays before the bids are in", with([](auto& j) { j["bids"].erase(3); }), "more bids or plays"},
        {"no random state", with([](auto& j) {
             j["draws"] = {0, 0, 0, 0};
         }),
         "random"},
        {"a scored phase without a scored hand", with([](auto& j) { j["handInPlay"] = false; }), "neither"},
        {"a member missing", with([](auto& j) { j.erase("dealer"); }), "dealer"},
        {"a house rule this version does not know", with([](auto& j) { j["rules"]["jokers"] = true; }), "house rules"},
        {"a member of the wrong type", with([](auto& j) { j["game"] = "three"; }), "type"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh for each case, so a reason left by an earlier refusal cannot match.
        std::string why;
        EXPECT_FALSE(DecodeSavedTable(c.text, &why));
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
    // The unchanged record must still be accepted; otherwise the refusals above could come from
    // the base text and not from the changes.
    EXPECT_TRUE(DecodeSavedTable(good.dump()));
}

}  // namespace
}  // namespace spades
