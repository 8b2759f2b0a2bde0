// The expert robot's decisions on one core: random positions of every trick size (a deal,
// the robots' bids, then random legal plays), each decided once per iteration, and bids
// at every place in the bidding order. The distribution over positions is what the table
// sees; read the median and the 99th percentile from the counters.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <span>
#include <vector>

#include "core/Random.h"
#include "rules/Bidding.h"
#include "rules/DoubleDummy.h"
#include "rules/ExpertRobot.h"
#include "rules/TableState.h"

namespace {
using namespace spades;

struct Position {
    TableState state;
    PlayHistory history;
};

ScoreContext RobotBidders() { return ScoreContext{}; }  // every seat bids by the robots' rules

double Percentile(std::vector<double> ms, double p) {
    std::sort(ms.begin(), ms.end());
    return ms[std::min(ms.size() - 1, std::size_t(double(ms.size()) * p))];
}

// Positions spread evenly over the 52 plays of a hand, in the six variants.
std::vector<Position> MakePositions(std::size_t count, uint64_t seed) {
    Random rng(seed);
    std::vector<Position> out;
    std::array<Card, kDeckSize> deck{};
    for (int i = 0; i < kDeckSize; ++i) deck[std::size_t(i)] = Card(i);
    while (out.size() < count) {
        Shuffle(std::span<Card>(deck), rng);
        Position p;
        DealHands(p.state, deck, kAllVariants[out.size() % kAllVariants.size()], rng.RangeInclusive(0, 3));
        p.history.Reset(p.state.turn);
        for (int i = 0; i < kSeatCount; ++i) {
            const int seat = (p.state.turn + i) % kSeatCount;
            SetBid(p.state, seat, RobotBidSelectionCalculation(p.state, seat, rng));
        }
        const int plays = int(out.size() % (kDeckSize - 1));
        for (int k = 0; k < plays; ++k) {
            const CardMask legal = PlayableCards(p.state, p.state.turn);
            int pick = rng.RangeExclusive(0, CountCards(legal));
            CardMask m = legal;
            while (pick-- > 0) m &= m - 1;
            p.history.Note(p.state, p.state.turn, LowestCard(m));
            PlayCard(p.state, LowestCard(m));
            if (p.state.trickCount == kTrickSize) CollectTrick(p.state);
        }
        out.push_back(p);
    }
    return out;
}

const std::vector<Position>& Positions() {
    static const std::vector<Position> positions = MakePositions(204, 11);  // four of each play count
    return positions;
}

// Every position once per iteration: the mean decision is the time divided by the count.
void BM_ExpertDecision(benchmark::State& state) {
    const auto& positions = Positions();
    ExpertSettings settings;
    settings.exactCards = int(state.range(0));
    settings.deepCards = int(state.range(1));
    ExpertRobot robot(settings);
    std::vector<double> ms;
    double samples = 0, deep = 0;
    for (auto _ : state) {
        for (const Position& p : positions) {
            Random rng(7);
            const SeatOnlyView view = SeatOnlyView::Of(p.state, p.state.turn, p.history, RobotBidders());
            const auto t0 = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(robot.ChooseCard(view, rng));
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            samples += robot.LastSamples();
            deep += robot.LastDeepSamples();
        }
    }
    state.counters["positions"] = double(ms.size());
    state.counters["median_ms"] = Percentile(ms, 0.5);
    state.counters["p95_ms"] = Percentile(ms, 0.95);
    state.counters["p99_ms"] = Percentile(ms, 0.99);
    state.counters["max_ms"] = Percentile(ms, 1.0);
    state.counters["samples"] = samples / double(ms.size());
    state.counters["deep_samples"] = deep / double(ms.size());
}
// The arguments: cards a seat from which a deal is solved exactly after playing on, and
// from which it is first tried exactly where it stands (5 and 7 by default; 5, 5 is the
// ending-only search).
BENCHMARK(BM_ExpertDecision)->Args({5, 7})->Args({5, 5})->Args({6, 6})->Unit(benchmark::kMillisecond)->Iterations(1);

// Bids: a deal and the bids of the seats before, in every variant and at every place.
void BM_ExpertBid(benchmark::State& state) {
    Random rng(21);
    std::array<Card, kDeckSize> deck{};
    for (int i = 0; i < kDeckSize; ++i) deck[std::size_t(i)] = Card(i);
    ExpertRobot robot;
    std::vector<double> ms;
    for (auto _ : state) {
        for (int n = 0; n < 240; ++n) {
            Shuffle(std::span<Card>(deck), rng);
            TableState st;
            DealHands(st, deck, kAllVariants[std::size_t(n) % kAllVariants.size()], n % kSeatCount);
            PlayHistory history;
            history.Reset(st.turn);
            const int place = (n / 6) % kSeatCount;
            for (int i = 0; i < place; ++i) {
                const int seat = (st.turn + i) % kSeatCount;
                SetBid(st, seat, RobotBidSelectionCalculation(st, seat, rng));
            }
            const int seat = (st.turn + place) % kSeatCount;
            const SeatOnlyView view = SeatOnlyView::ForBid(st, seat, history, RobotBidders());
            Random draws{uint64_t(n)};
            const auto t0 = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(robot.ChooseBid(view, draws));
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        }
    }
    state.counters["bids"] = double(ms.size());
    state.counters["median_ms"] = Percentile(ms, 0.5);
    state.counters["p99_ms"] = Percentile(ms, 0.99);
    state.counters["max_ms"] = Percentile(ms, 1.0);
}
BENCHMARK(BM_ExpertBid)->Unit(benchmark::kMillisecond)->Iterations(1);

// The solver alone on endings of a given size: every seat keeps its lowest cards.
void BM_DoubleDummyEnding(benchmark::State& state) {
    const auto& positions = Positions();
    DoubleDummySolver solver;
    std::size_t i = 0;
    int64_t nodes = 0;
    const int cards = int(state.range(0));
    for (auto _ : state) {
        Position p = positions[(i++ % 4) * 51];  // the positions with nothing played
        for (CardMask& h : p.state.hands)
            while (CountCards(h) > cards) h &= ~CardBit(HighestCard(h));
        solver.NewDeal();
        const OutcomeTable outcomes(cards, [](const std::array<int8_t, kSeatCount>& m) { return m[0] + m[2]; });
        const int64_t before = solver.Nodes();
        benchmark::DoNotOptimize(solver.Solve(p.state, outcomes, 0b0101, int64_t(1) << 40));
        nodes += solver.Nodes() - before;
    }
    state.counters["nodes"] = benchmark::Counter(double(nodes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DoubleDummyEnding)->DenseRange(4, 7)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
