// Cost of the table rules: one robot decision, one hand of 52 plays, whole hands.
#include <benchmark/benchmark.h>

#include <array>
#include <span>
#include <vector>

#include "core/Random.h"
#include "rules/Bidding.h"
#include "rules/RobotMove.h"
#include "rules/Simulation.h"
#include "rules/TableState.h"

namespace {
using namespace spades;

// Cards stand in index order. Callers shuffle this one array in place again and again, so each
// deal depends on the seed and on the shuffles before it.
std::array<Card, kDeckSize> FreshDeck() {
    std::array<Card, kDeckSize> deck{};
    for (int i = 0; i < kDeckSize; ++i) deck[std::size_t(i)] = Card(i);
    return deck;
}

// Random legal positions: a deal, robot bids, then a random number of legal plays.
std::vector<TableState> MakePositions(std::size_t count, uint64_t seed) {
    Random rng(seed);
    std::vector<TableState> out;
    out.reserve(count);
    auto deck = FreshDeck();
    const Varient variants[] = {Varient::Classic, Varient::Solo,   Varient::Suicide,
                                Varient::Whiz,    Varient::Mirror, Varient::Quick};
    while (out.size() < count) {
        Shuffle(std::span<Card>(deck), rng);
        TableState st;
        DealHands(st, deck, variants[out.size() % 6], rng.RangeInclusive(0, 3));
        for (int i = 0; i < kSeatCount; ++i) {
            // Bidding starts at the seat whose turn it is and wraps round. The sum relies on
            // st.turn staying put until the last bid is set.
            const int seat = (st.turn + i) % kSeatCount;
            SetBid(st, seat, RobotBidSelectionCalculation(st, seat, rng));
        }
        // At most 51 plays, so at least one card is left and the seat to move has a choice to
        // time.
        const int plays = rng.RangeInclusive(0, kDeckSize - 1);
        for (int p = 0; p < plays; ++p) {
            const CardMask legal = PlayableCards(st, st.turn);
            int pick = rng.RangeExclusive(0, CountCards(legal));
            // Clearing the lowest set bit `pick` times leaves the chosen card lowest. With legal
            // 0b10110 and pick 2, m goes to 0b10100, then 0b10000, and card 4 is played.
            CardMask m = legal;
            while (pick-- > 0) m &= m - 1;
            PlayCard(st, LowestCard(m));
            // A full trick is collected at once, so no stored position has four cards down.
            if (st.trickCount == kTrickSize) CollectTrick(st);
        }
        out.push_back(st);
    }
    return out;
}

void BM_RobotChooseCard(benchmark::State& state) {
    const std::vector<TableState> positions = MakePositions(4096, 7);
    Random rng(11);
    std::size_t i = 0;
    for (auto _ : state) {
        const TableState& st = positions[i];
        benchmark::DoNotOptimize(SpadesRobotMove::RobotChooseCard(st, st.turn, rng));
        // The mask wraps the index only because 4096 is a power of two; change both numbers
        // together.
        i = (i + 1) & 4095;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RobotChooseCard);

// The 52 plays of one dealt and bid hand, by the robot rules alone.
void BM_HandOf52Plays(benchmark::State& state) {
    Random rng(3);
    auto deck = FreshDeck();
    std::vector<TableState> deals;
    for (int d = 0; d < 256; ++d) {
        Shuffle(std::span<Card>(deck), rng);
        TableState st;
        DealHands(st, deck, Varient::Classic, d % 4);
        for (int i = 0; i < kSeatCount; ++i) {
            const int seat = (st.turn + i) % kSeatCount;
            SetBid(st, seat, RobotBidSelectionCalculation(st, seat, rng));
        }
        deals.push_back(st);
    }
    std::size_t i = 0;
    for (auto _ : state) {
        // The hand is played on a copy, as the plays use up the state and the deal comes round
        // again after 256 iterations. The copying is timed too.
        TableState st = deals[i];
        for (int p = 0; p < kDeckSize; ++p) {
            PlayCard(st, SpadesRobotMove::RobotChooseCard(st, st.turn, rng));
            if (st.trickCount == kTrickSize) CollectTrick(st);
        }
        benchmark::DoNotOptimize(st.made);
        i = (i + 1) & 255;
    }
    // One item is a whole hand, so divide its time by 52 for a single play.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HandOf52Plays);

// A whole simulated hand: shuffle, four evaluations and bids, 52 choices, scoring.
void BM_WholeHand(benchmark::State& state) {
    const Varient variant = Varient(state.range(0));
    // Limits this wide make finished games, and so the NewGame calls in the timed loop, rare.
    TableSimulator sim(variant, -100000, 100000);
    Random rng(5);
    for (auto _ : state) {
        if (sim.PlayHand(rng)) sim.NewGame();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WholeHand)->DenseRange(0, 5);

void BM_Evaluation(benchmark::State& state) {
    Random rng(9);
    auto deck = FreshDeck();
    Shuffle(std::span<Card>(deck), rng);
    CardMask hand = 0;
    // The first 13 cards of one seeded shuffle: the figure is for this single hand, not an average
    // over hands.
    for (int i = 0; i < kHandSize; ++i) hand |= CardBit(deck[std::size_t(i)]);
    for (auto _ : state) benchmark::DoNotOptimize(BidSelectionNormal(hand, rng));
}
BENCHMARK(BM_Evaluation);

}  // namespace

BENCHMARK_MAIN();
