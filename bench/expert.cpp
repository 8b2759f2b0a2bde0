// The expert robot's decisions on one core: random positions of every trick size (a deal,
// the robots' bids, then random legal plays), each decided once per iteration, and bids
// at every place in the bidding order. The distribution over positions is what the table
// sees; read the median and the 99th percentile from the counters.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <span>
#include <utility>
#include <vector>

#include "core/Random.h"
#include "rules/Bidding.h"
#include "rules/DoubleDummy.h"
#include "rules/ExpertRobot.h"
#include "rules/RobotMove.h"
#include "rules/Scoring.h"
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
    double samples = 0, deep = 0, trials = 0, exhausted = 0;
    for (auto _ : state) {
        for (const Position& p : positions) {
            Random rng(7);
            const SeatOnlyView view = SeatOnlyView::Of(p.state, p.state.turn, p.history, RobotBidders());
            const auto t0 = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(robot.ChooseCard(view, rng));
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            samples += robot.LastSamples();
            deep += robot.LastDeepSamples();
            trials += robot.LastTrials();
            exhausted += robot.LastTrials() >= settings.maxDealTrials;
        }
    }
    state.counters["positions"] = double(ms.size());
    state.counters["median_ms"] = Percentile(ms, 0.5);
    state.counters["p95_ms"] = Percentile(ms, 0.95);
    state.counters["p99_ms"] = Percentile(ms, 0.99);
    state.counters["max_ms"] = Percentile(ms, 1.0);
    state.counters["samples"] = samples / double(ms.size());
    state.counters["deep_samples"] = deep / double(ms.size());
    // Deals drawn for the bids to accept, and the decisions that ran out of them (and so
    // weighted the rest of their deals instead).
    state.counters["trials"] = trials / double(ms.size());
    state.counters["trials_spent_share"] = exhausted / double(ms.size());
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

// The bid search plays its deals out with the game's robots' card play, a fast stand-in for
// the expert's own. How far off that is: hands dealt and bid (seats 0 and 2 by the expert's
// search, 1 and 3 by the rules), played once by the robots and once with the expert at
// seats 0 and 2; the gaps in side 0+2's tricks and in what the hand is worth to it.
void BM_BidPlayoutGap(benchmark::State& state) {
    const Varient variant = Varient(state.range(0));
    Random rng(99);
    std::array<Card, kDeckSize> deck{};
    for (int i = 0; i < kDeckSize; ++i) deck[std::size_t(i)] = Card(i);
    ExpertRobot robot;
    ScoreContext score;
    score.bidders = {Bidder::Modelled, Bidder::RobotRules, Bidder::Modelled, Bidder::RobotRules};
    double tricks = 0, tricksAbs = 0, value = 0, valueAbs = 0;
    int hands = 0;
    for (auto _ : state) {
        for (int n = 0; n < 60; ++n, ++hands) {
            Shuffle(std::span<Card>(deck), rng);
            TableState st;
            DealHands(st, deck, variant, n % kSeatCount);
            PlayHistory history;
            history.Reset(st.turn);
            for (int i = 0; i < kSeatCount; ++i) {
                const int seat = (history.firstSeat + i) % kSeatCount;
                SetBid(st, seat,
                       seat % 2 == 0 ? robot.ChooseBid(SeatOnlyView::ForBid(st, seat, history, score), rng)
                                     : RobotBidSelectionCalculation(st, seat, rng));
            }
            const uint64_t playSeed = rng.NextU64();
            const auto playOut = [&](bool experts) {
                TableState t = st;
                PlayHistory h = history;
                Random draws(playSeed);
                for (int c = 0; c < kHandSize * kTrickSize; ++c) {
                    const int seat = t.turn;
                    const Card card = experts && seat % 2 == 0
                                          ? robot.ChooseCard(SeatOnlyView::Of(t, seat, h, score), draws)
                                          : SpadesRobotMove::RobotChooseCard(t, seat, draws);
                    h.Note(t, seat, card);
                    PlayCard(t, card);
                    if (t.trickCount == kTrickSize) CollectTrick(t);
                }
                HandScoreInput in;
                for (std::size_t s = 0; s < std::size_t(kSeatCount); ++s) {
                    in.bid[s] = t.bid[s];
                    in.made[s] = t.made[s];
                }
                return std::pair<int, int>(t.made[0] + t.made[2], SideValue(ScoreHand(in, variant), variant, 0, score));
            };
            const auto [robotTricks, robotValue] = playOut(false);
            const auto [expertTricks, expertValue] = playOut(true);
            tricks += expertTricks - robotTricks;
            tricksAbs += std::abs(expertTricks - robotTricks);
            value += expertValue - robotValue;
            valueAbs += std::abs(expertValue - robotValue);
        }
    }
    state.counters["hands"] = hands;
    state.counters["tricks_gap"] = tricks / hands;  // expert play less the stand-in's
    state.counters["tricks_gap_abs"] = tricksAbs / hands;
    state.counters["value_gap"] = value / hands;
    state.counters["value_gap_abs"] = valueAbs / hands;
}
BENCHMARK(BM_BidPlayoutGap)
    ->Arg(int(Varient::Classic))
    ->Arg(int(Varient::Suicide))
    ->Arg(int(Varient::Solo))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// What the exact search from more cards buys, per decision: positions with six or seven
// cards a seat, each card valued by exact solves over 200 deals drawn as the expert draws
// them (the best the sampling can know), and the value the choice gives up against the best
// card, in points, with the search exact from `deepCards` (7) or only in the last five
// tricks (5).
void BM_ExpertDeepSearchLoss(benchmark::State& state) {
    ExpertSettings settings;
    settings.deepCards = int(state.range(0));
    ExpertRobot robot(settings);
    DoubleDummySolver solver;
    double loss = 0, best = 0;
    int decisions = 0;
    static const std::vector<Position> positions = MakePositions(1020, 23);  // 20 of each play count
    for (auto _ : state) {
        for (const Position& p : positions) {
            const int cards = CountCards(p.state.hands[std::size_t(p.state.turn)]);
            if (cards < 6 || cards > 7) continue;
            const SeatOnlyView view = SeatOnlyView::Of(p.state, p.state.turn, p.history, RobotBidders());
            const CardMask choices = PlayableCards(p.state, p.state.turn);
            if ((choices & (choices - 1)) == 0) continue;
            const OutcomeTable outcomes = SideOutcomes(view.Table(), view.Seat(), view.Score());
            const DealSampler sampler(view);
            std::array<double, kDeckSize> value{};
            Random draws(17);
            int deals = 0;
            while (deals < 200) {
                const auto hands = sampler.Draw(draws);
                if (draws.Value01() >= BidsChance(view, hands)) continue;
                ++deals;
                TableState full = view.Table();
                full.hands = hands;
                solver.NewDeal();
                for (CardMask m = choices; m; m &= m - 1) {
                    TableState next = full;
                    PlayCard(next, LowestCard(m));
                    if (next.trickCount == kTrickSize) CollectTrick(next);
                    value[LowestCard(m)] +=
                        *solver.Solve(next, outcomes, SideOf(full.variant, view.Seat()), int64_t(1) << 40) / 200.0;
                }
            }
            double top = -1e9;
            for (CardMask m = choices; m; m &= m - 1) top = std::max(top, value[LowestCard(m)]);
            Random rng(7);
            const Card chosen = robot.ChooseCard(view, rng);
            loss += top - value[chosen];
            best += top - value[chosen] < 1e-9;
            ++decisions;
        }
    }
    state.counters["decisions"] = decisions;
    state.counters["loss_points"] = loss / decisions;
    state.counters["best_share"] = best / decisions;
}
BENCHMARK(BM_ExpertDeepSearchLoss)->Arg(5)->Arg(7)->Unit(benchmark::kMillisecond)->Iterations(1);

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
