// The expert robot: the double-dummy search against endings worked by hand and against
// plain minimax, the deals it samples against what its seat has seen, and its choices.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>

#include "RulesTestUtil.h"
#include "core/Random.h"
#include "rules/DoubleDummy.h"
#include "rules/ExpertRobot.h"

namespace spades::test {
namespace {

// Tricks taken by seats 0 and 2.
int SideTricks(const std::array<int8_t, kSeatCount>& m) { return m[0] + m[2]; }

TableState Ending(const std::array<std::string_view, 4>& hands, int leader, bool spadesBroken,
                  std::string_view trick = "") {
    return Table(Varient::Classic, hands, {3, 3, 3, 3}, {}, leader, trick, spadesBroken);
}

int Tricks(const TableState& st) { return CountCards(st.hands[std::size_t(st.turn)]) + st.trickCount / kTrickSize; }

TEST(DoubleDummy, EndingsWorkedByHand) {
    struct Case {
        const char* name;
        std::array<std::string_view, 4> hands;
        int leader;
        bool broken;
        std::string_view trick;
        int sideTricks;  // seats 0 and 2, best play all round
    };
    const Case cases[] = {
        {"three top spades take three",
         {"K-14 K-13 K-12", "K-2 K-3 K-4", "L-2 L-3 L-4", "F-2 F-3 F-4"},
         0,
         true,
         "",
         3},
        // Seat 0 leads small towards the ace-queen; the king sits before them and is caught.
        // (The diamond ace is a sure trick whenever it is cashed.)
        {"finesse through the king", {"L-2 L-3 F-14", "L-13 L-4 F-2", "L-14 L-12 F-3", "L-5 L-6 F-4"}, 0, false, "", 3},
        // The same with the king behind the ace-queen: only the ace wins.
        {"finesse into the king", {"L-2 L-3 F-14", "L-5 L-4 F-2", "L-14 L-12 F-3", "L-13 L-6 F-4"}, 0, false, "", 2},
        // Seat 0 has no hearts and one spade: it ruffs the first heart, and seat 1 takes the
        // rest whatever it leads first.
        {"one ruff", {"K-2 F-2 F-3", "L-14 L-13 F-14", "L-2 L-3 F-4", "L-5 L-6 F-5"}, 1, false, "", 1},
        // Spades not broken: seat 0 must lead its diamond, seat 3 wins it and cashes.
        {"unbroken spades keep the lead",
         {"K-14 K-13 F-2", "S-2 S-3 S-4", "L-2 L-3 L-4", "F-14 F-13 F-12"},
         0,
         false,
         "",
         2},
        // Mid-trick: seat 3 led the ace; seat 0 trumps low, keeps the top spades.
        {"trump in second seat", {"K-2 K-13 K-14", "F-2 F-3 F-4", "F-5 F-6 F-7", "L-14 L-13 L-12"}, 3, true, "L-11", 3},
        {"a five-card ending",
         {"K-14 K-13 L-14 L-13 F-2", "K-12 K-11 L-12 L-11 F-3", "S-2 S-3 S-4 S-5 S-6", "F-14 F-13 F-12 F-11 F-10"},
         0,
         true,
         "",
         4},
    };
    DoubleDummySolver solver;
    for (const Case& c : cases) {
        const TableState st = Ending(c.hands, c.leader, c.broken, c.trick);
        const OutcomeTable outcomes(Tricks(st), SideTricks);
        solver.NewDeal();
        EXPECT_EQ(solver.Solve(st, outcomes, 0b0101, 1 << 24), c.sideTricks) << c.name;
        EXPECT_EQ(ExhaustiveValue(st, outcomes, 0b0101), c.sideTricks) << c.name;
    }
}

TEST(DoubleDummy, AgreesWithPlainMinimaxOnRandomEndings) {
    Random rng(2024);
    std::array<Card, kDeckSize> deck{};
    for (int i = 0; i < kDeckSize; ++i) deck[std::size_t(i)] = Card(i);
    DoubleDummySolver solver(12);  // a small table also exercises replaced entries
    // Objectives where each seat's own tricks matter: a nil of seat 2 or of seat 1.
    const std::array<int (*)(const std::array<int8_t, kSeatCount>&), 3> objectives = {
        SideTricks,
        [](const std::array<int8_t, kSeatCount>& m) { return 10 * (m[0] + m[2]) + (m[2] == 0 ? 100 : -100); },
        [](const std::array<int8_t, kSeatCount>& m) { return 10 * (m[0] + m[2]) - (m[1] == 0 ? 100 : -100) - m[3]; },
    };
    for (int t = 0; t < 150; ++t) {
        Shuffle(std::span<Card>(deck), rng);
        const int cards = 2 + t % 3;  // 2 to 4 cards a seat
        TableState st;
        st.variant = Varient::Classic;
        for (int s = 0; s < kSeatCount; ++s)
            for (int k = 0; k < cards; ++k) st.hands[std::size_t(s)] |= CardBit(deck[std::size_t(s * cards + k)]);
        st.turn = int8_t(rng.RangeInclusive(0, 3));
        st.spadesBroken = rng.RangeInclusive(0, 1) == 1;
        st.made = {int8_t(t % 2), 0, int8_t(t % 3 == 0), 0};
        const int plays = rng.RangeInclusive(0, 3);  // start some of them mid-trick
        for (int p = 0; p < plays; ++p) PlayCard(st, LowestCard(PlayableCards(st, st.turn)));
        const int total = st.made[0] + st.made[2] + cards;
        const OutcomeTable outcomes(total, objectives[std::size_t(t % 3)]);
        const uint8_t side = t % 2 ? 0b0101 : 0b1010;
        solver.NewDeal();
        EXPECT_EQ(solver.Solve(st, outcomes, side, 1 << 26), ExhaustiveValue(st, outcomes, side)) << "case " << t;
    }
}

TEST(DoubleDummy, GivesUpPastItsNodeLimit) {
    Random rng(3);
    std::array<Card, kDeckSize> deck{};
    for (int i = 0; i < kDeckSize; ++i) deck[std::size_t(i)] = Card(i);
    Shuffle(std::span<Card>(deck), rng);
    TableState st;
    DealHands(st, deck, Varient::Classic, 0);
    DoubleDummySolver solver;
    EXPECT_FALSE(solver.Solve(st, OutcomeTable(kHandSize, SideTricks), 0b0101, 1000).has_value());
}

TEST(DoubleDummy, DistinctCardsKeepOneOfEachRun) {
    struct Case {
        std::string_view moves, inPlay, kept;
    };
    const Case cases[] = {
        {"L-10 L-11 L-12", "L-10 L-11 L-12 L-13", "L-10"},
        {"L-10 L-12", "L-10 L-11 L-12", "L-10 L-12"},  // the jack is still out
        {"L-10 L-12", "L-10 L-12 L-14", "L-10"},       // the jack is gone: they play alike
        {"L-2 S-3", "L-2 S-3", "L-2 S-3"},             // other suits never merge
        {"K-2 K-3 K-14", "K-2 K-3 K-9 K-14", "K-2 K-14"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MaskToString(DoubleDummySolver::DistinctCards(Cards(c.moves), Cards(c.inPlay))),
                  MaskToString(Cards(c.kept)))
            << c.moves;
}

// Random positions of a hand with the history every seat has seen.
struct Position {
    TableState state;
    PlayHistory history;
};
// The view of the seat to play, every seat bidding by the robots' rules.
SeatOnlyView View(const Position& p, const ScoreContext& score = {}) {
    return SeatOnlyView::Of(p.state, p.state.turn, p.history, score);
}
Position RandomPosition(Random& rng, Varient variant, int plays) {
    std::array<Card, kDeckSize> deck{};
    for (int i = 0; i < kDeckSize; ++i) deck[std::size_t(i)] = Card(i);
    Shuffle(std::span<Card>(deck), rng);
    Position p;
    DealHands(p.state, deck, variant, rng.RangeInclusive(0, 3));
    p.history.Reset(p.state.turn);
    for (int i = 0; i < kSeatCount; ++i) {
        const int seat = (p.state.turn + i) % kSeatCount;
        SetBid(p.state, seat, RobotBidSelectionCalculation(p.state, seat, rng));
    }
    for (int k = 0; k < plays; ++k) {
        const CardMask legal = PlayableCards(p.state, p.state.turn);
        int pick = rng.RangeExclusive(0, CountCards(legal));
        CardMask m = legal;
        while (pick-- > 0) m &= m - 1;
        p.history.Note(p.state, p.state.turn, LowestCard(m));
        PlayCard(p.state, LowestCard(m));
        if (p.state.trickCount == kTrickSize) CollectTrick(p.state);
    }
    return p;
}

TEST(PlayHistory, NotesPlayedCardsAndShownVoids) {
    // Seat 3 leads a heart; seat 0 discards a diamond; seat 1 trumps.
    TableState st = Table(Varient::Classic, {"F-2 K-5", "K-3 S-4", "L-9 F-9", "L-4 L-5"}, {2, 2, 2, 2}, {}, 3);
    PlayHistory h;
    for (Card c : CardList("L-4 F-2 K-3 L-9")) {
        h.Note(st, st.turn, c);
        PlayCard(st, c);
    }
    EXPECT_EQ(h.played, Cards("L-4 F-2 K-3 L-9"));
    EXPECT_TRUE(h.ShownVoid(0, CardType::L));
    EXPECT_TRUE(h.ShownVoid(1, CardType::L));
    EXPECT_FALSE(h.ShownVoid(1, CardType::K));
    EXPECT_EQ(h.voids[2], 0);
    EXPECT_EQ(h.voids[3], 0);
    // A spade led while spades are unbroken: the leader holds nothing else.
    CollectTrick(st);
    TableState lead = Table(Varient::Classic, {"K-9", "L-2", "L-3", "L-4"}, {1, 1, 1, 1});
    PlayHistory h2;
    h2.Note(lead, 0, MakeCard(CardType::K, 9));
    for (CardType suit : {CardType::L, CardType::S, CardType::F}) EXPECT_TRUE(h2.ShownVoid(0, suit));
    EXPECT_FALSE(h2.ShownVoid(0, CardType::K));
}

TEST(ExpertRobot, SampledDealsNeverContradictWhatTheSeatHasSeen) {
    Random rng(77);
    for (int t = 0; t < 120; ++t) {
        const Position p = RandomPosition(rng, kAllVariants[std::size_t(t % 6)], t % 50);
        const int seat = p.state.turn;
        const CardMask own = p.state.hands[std::size_t(seat)];
        const CardMask unseen = p.state.OthersHands(seat);
        for (int k = 0; k < 10; ++k) {
            const auto deal = ExpertRobot::SampleDeal(View(p), rng);
            ASSERT_TRUE(deal.has_value()) << "case " << t;
            EXPECT_EQ((*deal)[std::size_t(seat)], own);
            CardMask all = 0;
            for (int s = 0; s < kSeatCount; ++s) {
                const CardMask h = (*deal)[std::size_t(s)];
                EXPECT_EQ(h & p.history.played, 0u) << "a played card dealt again, case " << t;
                EXPECT_EQ(CountCards(h), CountCards(p.state.hands[std::size_t(s)])) << "case " << t << " seat " << s;
                for (int suit = 0; suit < kSuitCount; ++suit) {
                    if (p.history.ShownVoid(s, CardType(suit))) {
                        EXPECT_EQ(h & SuitMask(CardType(suit)), 0u)
                            << "a shown void filled, case " << t << " seat " << s;
                    }
                }
                EXPECT_EQ(all & h, 0u);
                all |= h;
            }
            EXPECT_EQ(all & ~own, unseen) << "case " << t;
        }
    }
}

TEST(ExpertRobot, ADealTheHistoryCannotFitIsRefused) {
    TableState st = Table(Varient::Classic, {"L-2 L-3", "L-4 L-5", "L-6 L-7", "L-8 L-9"}, {1, 1, 1, 1});
    Random rng(1);
    PlayHistory h;  // nothing played: 50 cards unseen for 6 places
    EXPECT_FALSE(ExpertRobot::SampleDeal(SeatOnlyView::Of(st, 0, h, {}), rng).has_value());
    // Every other seat has shown it holds no hearts, but hearts are all that is left.
    h.played = kFullDeckMask & ~Cards("L-2 L-3 L-4 L-5 L-6 L-7 L-8 L-9");
    h.voids = {0, 1u << int(CardType::L), 1u << int(CardType::L), 1u << int(CardType::L)};
    EXPECT_FALSE(ExpertRobot::SampleDeal(SeatOnlyView::Of(st, 0, h, {}), rng).has_value());
    h.voids = {};
    EXPECT_TRUE(ExpertRobot::SampleDeal(SeatOnlyView::Of(st, 0, h, {}), rng).has_value());
}

// Plain rejection: the unseen cards shuffled and dealt out, the deal kept only when it fits
// every shown void. Uniform over the deals that fit, by construction.
std::array<CardMask, kSeatCount> RejectionDeal(const Position& p, Random& rng) {
    const int seat = p.state.turn;
    std::array<Card, kDeckSize> cards{};
    int n = 0;
    for (CardMask m = p.state.OthersHands(seat); m; m &= m - 1) cards[std::size_t(n++)] = LowestCard(m);
    for (;;) {
        Shuffle(std::span<Card>(cards.data(), std::size_t(n)), rng);
        std::array<CardMask, kSeatCount> hands{};
        hands[std::size_t(seat)] = p.state.hands[std::size_t(seat)];
        bool fits = true;
        for (int s = 0, i = 0; s < kSeatCount; ++s) {
            if (s == seat) continue;
            for (int k = 0; k < CountCards(p.state.hands[std::size_t(s)]); ++k)
                hands[std::size_t(s)] |= CardBit(cards[std::size_t(i++)]);
            for (int suit = 0; suit < kSuitCount; ++suit)
                fits = fits &&
                       !(p.history.ShownVoid(s, CardType(suit)) && (hands[std::size_t(s)] & SuitMask(CardType(suit))));
        }
        if (fits) return hands;
    }
}

// How often each unseen card lands with each seat, over `n` deals.
template <class DealFn>
std::array<std::array<double, kSeatCount>, kDeckSize> SeatShares(int n, DealFn deal) {
    std::array<std::array<double, kSeatCount>, kDeckSize> share{};
    for (int i = 0; i < n; ++i) {
        const auto hands = deal();
        for (int s = 0; s < kSeatCount; ++s)
            for (CardMask m = hands[std::size_t(s)]; m; m &= m - 1) share[LowestCard(m)][std::size_t(s)] += 1.0 / n;
    }
    return share;
}

double LargestGap(const std::array<std::array<double, kSeatCount>, kDeckSize>& a,
                  const std::array<std::array<double, kSeatCount>, kDeckSize>& b) {
    double gap = 0;
    for (int c = 0; c < kDeckSize; ++c)
        for (int s = 0; s < kSeatCount; ++s)
            gap = std::max(gap, std::abs(a[std::size_t(c)][std::size_t(s)] - b[std::size_t(c)][std::size_t(s)]));
    return gap;
}

// The sampler against plain rejection on positions with voids: each card's chance of being
// with each seat agrees to within the noise of 20,000 deals (one standard error is ~0.0035).
TEST(ExpertRobot, SampledDealsAreUniformOverTheDealsThatFit) {
    Random positions(31);
    int withVoids = 0;
    for (int t = 0; t < 40 && withVoids < 4; ++t) {
        const Position p = RandomPosition(positions, Varient::Classic, 20 + t % 12);
        int voids = 0;
        for (int s = 0; s < kSeatCount; ++s) voids += std::popcount(unsigned(p.history.voids[std::size_t(s)]));
        if (voids < 2) continue;
        ++withVoids;
        Random a(1), b(2);
        const DealSampler sampler(View(p));
        ASSERT_TRUE(sampler.Possible());
        const auto sampled = SeatShares(20000, [&] { return sampler.Draw(a); });
        const auto rejected = SeatShares(20000, [&] { return RejectionDeal(p, b); });
        EXPECT_LT(LargestGap(sampled, rejected), 0.025) << "position " << t;
    }
    EXPECT_EQ(withVoids, 4);
}

// With the bids read, the deals kept are those plain rejection keeps when it runs the robots'
// own bid rule on each dealt hand and throws away every deal where a seat would have bid
// otherwise.
TEST(ExpertRobot, DealsFollowTheRobotsBids) {
    Random positions(8);
    for (int t = 0; t < 3; ++t) {
        const Position p = RandomPosition(positions, t == 2 ? Varient::Suicide : Varient::Classic, 0);
        const int seat = p.state.turn;
        ExpertSettings settings;
        ExpertRobot robot(settings);
        const SeatOnlyView view = View(p);
        const DealSampler sampler(view);
        Random a(3), b(4), rule(5);
        const auto kept = SeatShares(6000, [&] {
            for (;;) {
                const auto hands = sampler.Draw(a);
                if (a.Value01() < BidsChance(view, hands)) return hands;
            }
        });
        const auto byRule = SeatShares(6000, [&] {
            for (;;) {
                const auto hands = sampler.Draw(b);
                TableState st = p.state;
                st.hands = hands;
                st.bidDecided = {};
                bool same = true;
                for (int i = 0; i < kSeatCount && same; ++i) {
                    const int s = (p.history.firstSeat + i) % kSeatCount;
                    const int bid = RobotBidSelectionCalculation(st, s, rule);
                    same = s == seat || bid == p.state.bid[std::size_t(s)];
                    SetBid(st, s, p.state.bid[std::size_t(s)]);
                }
                if (same) return hands;
            }
        });
        const auto ignored = SeatShares(6000, [&] { return sampler.Draw(a); });
        EXPECT_LT(LargestGap(kept, byRule), 0.045) << "position " << t;
        // And the bids do tell something: without them the shares are further off.
        EXPECT_GT(LargestGap(ignored, byRule), LargestGap(kept, byRule)) << "position " << t;
    }
}

TEST(ExpertRobot, ChoosesALegalCardTheSameWayForASeed) {
    Random positions(5);
    ExpertSettings quick;
    quick.nodeBudget = 40000;
    ExpertRobot a(quick), b(quick);
    for (int t = 0; t < 60; ++t) {
        const Position p = RandomPosition(positions, kAllVariants[std::size_t(t % 6)], (t * 7) % 52);
        const int seat = p.state.turn;
        Random r1(100 + uint64_t(t)), r2(100 + uint64_t(t));
        const Card c = a.ChooseCard(View(p), r1);
        EXPECT_TRUE(IsLegalPlay(p.state, seat, c)) << "case " << t << ": " << CardName(c);
        EXPECT_EQ(b.ChooseCard(View(p), r2), c) << "case " << t;
    }
}

// The decision's one way in is a view, and a view holds the seat's own cards and nothing of
// anyone else's: made from a table holding every hand, the others come out empty, and
// tables that differ only in the hidden hands give the same view.
static_assert(!std::is_default_constructible_v<SeatOnlyView>);
static_assert(!std::is_constructible_v<SeatOnlyView, const TableState&>);
static_assert(std::is_same_v<decltype(std::declval<SeatOnlyView&>().Table()), const TableState&>);
static_assert(std::is_same_v<decltype(&ExpertRobot::ChooseCard), Card (ExpertRobot::*)(const SeatOnlyView&, Random&)>);
static_assert(std::is_same_v<decltype(&ExpertRobot::ChooseBid), int (ExpertRobot::*)(const SeatOnlyView&, Random&)>);

TEST(SeatOnlyView, CannotHoldAnotherSeatsCards) {
    Random positions(9);
    for (int t = 0; t < 40; ++t) {
        const Position p = RandomPosition(positions, kAllVariants[std::size_t(t % 6)], 4 + (t * 5) % 44);
        Random dealer(t);
        const auto moved = ExpertRobot::SampleDeal(View(p), dealer);
        ASSERT_TRUE(moved.has_value());
        TableState other = p.state;
        other.hands = *moved;
        for (int seat = 0; seat < kSeatCount; ++seat) {
            for (const bool bid : {false, true}) {
                const auto make = [&](const TableState& st) {
                    return bid ? SeatOnlyView::ForBid(st, seat, p.history, {})
                               : SeatOnlyView::Of(st, seat, p.history, {});
                };
                const SeatOnlyView view = make(p.state);
                for (int s = 0; s < kSeatCount; ++s) {
                    EXPECT_EQ(view.Table().hands[std::size_t(s)], s == seat ? p.state.hands[std::size_t(s)] : 0u)
                        << "case " << t << " seat " << seat << " holds seat " << s << "'s cards";
                }
                EXPECT_EQ(view.Hand(), p.state.hands[std::size_t(seat)]);
                // (Suicide's bid rules tell a seat whether its partner holds the ace of spades.)
                if (seat == p.state.turn && !(bid && p.state.variant == Varient::Suicide)) {
                    EXPECT_TRUE(make(other) == view) << "case " << t;
                }
            }
        }
    }
}

TEST(ExpertRobot, BidsOnlyWhatTheRulesAllowTheSameWayForASeed) {
    Random deals(12);
    std::array<Card, kDeckSize> deck{};
    for (int i = 0; i < kDeckSize; ++i) deck[std::size_t(i)] = Card(i);
    ExpertSettings quick;
    quick.bidSamples = 40;
    ExpertRobot a(quick), b(quick);
    for (int t = 0; t < 36; ++t) {
        Shuffle(std::span<Card>(deck), deals);
        TableState st;
        DealHands(st, deck, kAllVariants[std::size_t(t % 6)], t % 4);
        PlayHistory h;
        h.Reset(st.turn);
        for (int i = 0; i < kSeatCount; ++i) {
            const int seat = (h.firstSeat + i) % kSeatCount;
            const SeatOnlyView view = SeatOnlyView::ForBid(st, seat, h, {});
            Random r1{uint64_t(t * 4 + i)}, r2{uint64_t(t * 4 + i)};
            const int bid = a.ChooseBid(view, r1);
            EXPECT_TRUE(AllowedBids(st, seat).IsEnabled(bid)) << "case " << t << " seat " << seat << " bid " << bid;
            EXPECT_EQ(b.ChooseBid(view, r2), bid) << "case " << t;
            SetBid(st, seat, bid);
        }
    }
}

TEST(ExpertRobot, BidsNilOnAHopelessHandAndHighOnTopSpades) {
    struct Case {
        const char* name;
        std::string_view hand;
        int lowest, highest;
    };
    const Case cases[] = {
        {"nothing higher than a seven", "L-2 L-3 L-4 L-5 S-2 S-3 S-4 S-6 F-2 F-3 F-4 F-7 K-2", 0, 0},
        {"the top spades", "K-14 K-13 K-12 K-11 K-10 K-9 L-14 S-14 F-14 L-2 S-2 F-2 F-3", 6, 13},
    };
    ExpertRobot robot;
    for (const Case& c : cases) {
        const CardMask hand = Cards(c.hand);
        std::array<Card, kDeckSize> rest{};
        int n = 0;
        for (CardMask m = kFullDeckMask & ~hand; m; m &= m - 1) rest[std::size_t(n++)] = LowestCard(m);
        TableState st;
        st.variant = Varient::Classic;
        st.hands[0] = hand;
        for (int s = 1; s < kSeatCount; ++s)
            for (int k = 0; k < kHandSize; ++k)
                st.hands[std::size_t(s)] |= CardBit(rest[std::size_t((s - 1) * kHandSize + k)]);
        PlayHistory h;
        h.Reset(0);
        Random rng(2);
        const int bid = robot.ChooseBid(SeatOnlyView::ForBid(st, 0, h, {}), rng);
        EXPECT_GE(bid, c.lowest) << c.name;
        EXPECT_LE(bid, c.highest) << c.name;
    }
}

TEST(ExpertRobot, DucksUnderTheTrickForANil) {
    ExpertRobot robot;
    Random rng(1);
    // Seat 2 bid nil and holds the lowest heart under a heart lead: it plays under.
    TableState nil = Table(Varient::Classic, {"L-12 F-2", "L-2 F-3", "L-3 L-14", "L-13 F-4"}, {4, 4, 0, 4},
                           {5, 3, 0, 3}, 0, "L-12 L-2", true);
    PlayHistory hn;
    hn.played = (kFullDeckMask & ~(nil.hands[0] | nil.hands[1] | nil.hands[2] | nil.hands[3])) | Cards("L-12 L-2");
    EXPECT_EQ(CardName(robot.ChooseCard(SeatOnlyView::Of(nil, 2, hn, {}), rng)), "L-3");
}

TEST(ExpertRobot, OutcomesFollowTheVariantScoring) {
    // Seats 0+2 bid 4 together, 1+3 bid 6.
    TableState st = Table(Varient::Classic, {"L-2", "L-3", "L-4", "L-5"}, {2, 3, 2, 3}, {3, 3, 3, 3});
    st.made = {3, 3, 3, 3};  // 12 tricks taken, one to play
    const OutcomeTable side = SideOutcomes(st, 0, ScoreContext{});
    // 0+2 take the last: 7 of 4 (40 + 3 bags) against 6 of 6 (60).
    EXPECT_EQ(side.At({4, 3, 3, 3}), 43 - 60);
    // 1+3 take it: 6 of 4 (42) against 7 of 6 (61).
    EXPECT_EQ(side.At({3, 4, 3, 3}), 42 - 61);
    EXPECT_EQ(SideOutcomes(st, 1, ScoreContext{}).At({3, 4, 3, 3}), 61 - 42);
    // Bags past the limit: the penalty counts.
    ScoreContext bags;
    bags.totalBags = {9, 0, 9, 0};
    EXPECT_EQ(SideOutcomes(st, 0, bags).At({4, 3, 3, 3}), 43 - 100 - 60);
    // Reaching the game's limit ahead adds the win.
    ScoreContext close;
    close.maxTrick = 100;
    close.totalPoints = {60, 0, 60, 0};
    EXPECT_GT(SideOutcomes(st, 0, close).At({4, 3, 3, 3}), 43 - 60 + 100);
    EXPECT_EQ(SideOf(Varient::Classic, 1), 0b1010);
    EXPECT_EQ(SideOf(Varient::Solo, 1), 0b0010);
}

TEST(ExpertRobot, KindsByName) {
    EXPECT_EQ(RobotKindFromName("expert"), RobotKind::Expert);
    EXPECT_EQ(RobotKindFromName("standard"), RobotKind::Standard);
    EXPECT_FALSE(RobotKindFromName("Expert").has_value());
    EXPECT_EQ(RobotKindName(RobotKind::Expert), "expert");
}

}  // namespace
}  // namespace spades::test
