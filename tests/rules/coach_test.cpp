// The coach: endings whose answer is known, a position where every card is equal, and
// verdicts that cannot depend on the cards the seat did not see.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string_view>

#include "RulesTestUtil.h"
#include "core/Random.h"
#include "rules/Coach.h"
#include "rules/HandRecord.h"
#include "rules/Simulation.h"

namespace spades::test {
namespace {

// A two-card ending (eleven tricks gone) that the seats' shown voids leave one way to
// deal: seat 0 to lead, the others holding only the suits given. `made` after 11 tricks.
SeatOnlyView TwoCardEnding(std::string_view own, const std::array<std::string_view, 3>& others,
                           const std::array<uint8_t, 3>& voids, std::array<int, 4> bids, std::array<int, 4> made) {
    std::array<std::string_view, 4> hands{own, others[0], others[1], others[2]};
    TableState st = Table(Varient::Classic, hands, bids, made, 0, "", true);
    PlayHistory h;
    h.Reset(0);
    CardMask left = 0;
    for (CardMask m : st.hands) left |= m;
    h.played = kFullDeckMask & ~left;
    // The cards gone, eleven to a seat, so each seat bid with thirteen.
    int seat = 0, n = 0;
    for (CardMask m = h.played; m; m &= m - 1) {
        h.playedBy[std::size_t(seat)] |= CardBit(LowestCard(m));
        if (++n == 11) {
            ++seat;
            n = 0;
        }
    }
    for (int s = 1; s < kSeatCount; ++s) h.voids[std::size_t(s)] = voids[std::size_t(s - 1)];
    ScoreContext score;
    score.bidders = {Bidder::Modelled, Bidder::Modelled, Bidder::Modelled, Bidder::Modelled};
    return SeatOnlyView::Of(st, 0, h, score);
}

constexpr uint8_t Void(std::initializer_list<CardType> suits) {
    uint8_t v = 0;
    for (CardType t : suits) v |= uint8_t(1u << int(t));
    return v;
}

TEST(Coach, MarksTheCardThatLosesTheRestAndNotTheOneThatWinsThem) {
    // The diamond reaches the partner's two top diamonds; the club gives the opponents the
    // lead and their clubs take both tricks. The side bid 6 and has 4.
    const SeatOnlyView view =
        TwoCardEnding("S-2 F-2", {"F-14 F-13", "S-14 S-13", "F-12 F-11"},
                      {Void({CardType::S, CardType::K, CardType::L}), Void({CardType::F, CardType::K, CardType::L}),
                       Void({CardType::S, CardType::K, CardType::L})},
                      {3, 2, 3, 3}, {2, 3, 2, 4});
    const CoachSettings settings;
    const auto options = JudgeCards(view, settings);
    ASSERT_EQ(options.size(), 2u);
    const CoachVerdict bad = Verdict(12, C("F-2"), options, settings);
    const CoachVerdict good = Verdict(12, C("S-2"), options, settings);
    EXPECT_NEAR(bad.Find(C("S-2"))->tricks, 6.0, 1e-9);
    EXPECT_NEAR(bad.Find(C("F-2"))->tricks, 4.0, 1e-9);
    EXPECT_TRUE(bad.marked);
    EXPECT_EQ(bad.better, C("S-2"));
    EXPECT_NEAR(bad.tricksLost, 2.0, 1e-9);
    EXPECT_GT(bad.pointsLost, 100.0);  // made against set
    EXPECT_EQ(CoachNote(bad), "2\u2663 at trick 12: 2.0 tricks worse than the 2\u2666");
    EXPECT_FALSE(good.marked);
    EXPECT_EQ(CoachNote(good), "");
}

TEST(Coach, MarksNothingWhenEveryCardIsEqual) {
    // Nobody else holds a spade or a club: either card wins, and so does the other.
    const SeatOnlyView view =
        TwoCardEnding("K-14 F-14", {"L-14 L-13", "S-14 S-13", "L-12 L-11"},
                      {Void({CardType::S, CardType::K, CardType::F}), Void({CardType::F, CardType::K, CardType::L}),
                       Void({CardType::S, CardType::K, CardType::F})},
                      {3, 3, 3, 3}, {2, 3, 3, 3});
    const CoachSettings settings;
    const auto options = JudgeCards(view, settings);
    ASSERT_EQ(options.size(), 2u);
    for (const ChoiceValue& o : options) {
        EXPECT_DOUBLE_EQ(o.tricks, options[0].tricks);
        EXPECT_DOUBLE_EQ(o.points, options[0].points);
        const CoachVerdict v = Verdict(12, o.choice, options, settings);
        EXPECT_FALSE(v.marked) << CardName(Card(o.choice));
        EXPECT_DOUBLE_EQ(v.pointsLost, 0.0);
    }
}

HandRecord PlayedHand(uint64_t seed) {
    TableSimulator sim(Varient::Classic, -200, 250);
    Random rng(seed);
    HandRecord r;
    sim.PlayHand(rng, &r);
    return r;
}

// Cuts the record just before the first play of either card.
void CutBefore(HandRecord& r, Card a, Card b) {
    for (int i = 0; i < r.playCount; ++i)
        if (r.cards[std::size_t(i)] == a || r.cards[std::size_t(i)] == b) {
            r.playCount = i;
            return;
        }
}

TEST(Coach, VerdictsDoNotDependOnHiddenCards) {
    CoachSettings settings;
    settings.samples = 8;
    settings.bidSamples = 40;
    int compared = 0;
    for (uint64_t seed = 1; seed <= 6; ++seed) {
        HandRecord a = PlayedHand(seed);
        // Two cards of one suit trade places between seats 1 and 3: what seat 0 sees until
        // either is played is the same, and so are the plays, each seat keeping its suits.
        HandRecord b = a;
        bool swapped = false;
        for (int suit = 0; suit < kSuitCount && !swapped; ++suit) {
            const CardMask x = a.dealt[1] & SuitMask(CardType(suit)), y = a.dealt[3] & SuitMask(CardType(suit));
            if (!x || !y) continue;
            const Card cx = LowestCard(x), cy = HighestCard(y);
            b.dealt[1] = (b.dealt[1] & ~CardBit(cx)) | CardBit(cy);
            b.dealt[3] = (b.dealt[3] & ~CardBit(cy)) | CardBit(cx);
            CutBefore(a, cx, cy);
            b.playCount = a.playCount;
            swapped = true;
        }
        if (!swapped) continue;
        const HandAnalysis va = AnalyseHand(Varient::Classic, a, 0, settings);
        const HandAnalysis vb = AnalyseHand(Varient::Classic, b, 0, settings);
        ASSERT_EQ(va.cards.size(), vb.cards.size());
        ASSERT_TRUE(va.bid && vb.bid);
        const auto same = [](const CoachVerdict& p, const CoachVerdict& q) {
            ASSERT_EQ(p.options.size(), q.options.size());
            for (std::size_t i = 0; i < p.options.size(); ++i) {
                EXPECT_EQ(p.options[i].choice, q.options[i].choice);
                EXPECT_EQ(p.options[i].tricks, q.options[i].tricks);
                EXPECT_EQ(p.options[i].points, q.options[i].points);
            }
            EXPECT_EQ(p.marked, q.marked);
        };
        same(*va.bid, *vb.bid);
        for (std::size_t i = 0; i < va.cards.size(); ++i) same(va.cards[i], vb.cards[i]);
        compared += int(va.cards.size());
    }
    EXPECT_GT(compared, 0);
}

TEST(Coach, AWholeHandGetsAVerdictForEachOfTheSeatsThirteenCardsTheSameEveryTime) {
    CoachSettings settings;
    settings.samples = 6;
    settings.bidSamples = 30;
    const HandRecord r = PlayedHand(11);
    for (int seat = 0; seat < kSeatCount; ++seat) {
        const HandAnalysis first = AnalyseHand(Varient::Classic, r, seat, settings);
        const HandAnalysis again = AnalyseHand(Varient::Classic, r, seat, settings);
        ASSERT_EQ(first.cards.size(), 13u);
        for (std::size_t i = 0; i < first.cards.size(); ++i) {
            const CoachVerdict& v = first.cards[i];
            EXPECT_NE(v.Find(v.chosen), nullptr);
            EXPECT_EQ(v.trick, int(i) + 1);
            ASSERT_EQ(v.options.size(), again.cards[i].options.size());
            for (std::size_t k = 0; k < v.options.size(); ++k)
                EXPECT_EQ(v.options[k].points, again.cards[i].options[k].points);
        }
        EXPECT_EQ(first.MarkedCount(), again.MarkedCount());
    }
}

}  // namespace
}  // namespace spades::test
