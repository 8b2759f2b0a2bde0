// The coach and the history on the frame loop and beside it: what a scored hand costs the
// frame that asks for its analysis, one decision's analysis on the worker, and the history
// entry a finished game writes.
#include <benchmark/benchmark.h>

#include "app/platform/PrefsStore.h"
#include "player/GameHistory.h"
#include "rules/Coach.h"
#include "rules/Simulation.h"
#include "support/Fakes.h"

namespace spades {
namespace {

HandRecord Hand(uint64_t seed) {
    TableSimulator sim(Varient::Classic, -500, 500);
    Random rng(seed);
    HandRecord r;
    sim.PlayHand(rng, &r);
    return r;
}

// The frame's part: the line read back and the seat's decisions set out as jobs.
void BM_CoachQuestionsOfAHand(benchmark::State& state) {
    const std::string line = HandRecordLine(Varient::Classic, 1, 1, Hand(3));
    for (auto _ : state) {
        std::string error;
        const auto parsed = ParseHandRecordLine(line, error);
        benchmark::DoNotOptimize(CoachQuestions(parsed->variant, parsed->record, 0, parsed->rules));
    }
}
BENCHMARK(BM_CoachQuestionsOfAHand)->Unit(benchmark::kMicrosecond);

// One job on the worker, over the decisions of a few hands (the bid and all 13 cards).
void BM_CoachDecision(benchmark::State& state) {
    std::vector<CoachQuestion> questions;
    for (uint64_t seed = 1; seed <= 4; ++seed) {
        auto q = CoachQuestions(Varient::Classic, Hand(seed), 0, StandardRulesFor(Varient::Classic));
        questions.insert(questions.end(), q.begin(), q.end());
    }
    const CoachSettings settings;
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Answer(questions[i], settings));
        i = (i + 1) % questions.size();
    }
    state.counters["decisions"] = double(questions.size());
}
BENCHMARK(BM_CoachDecision)->Unit(benchmark::kMillisecond);

// The rows a finished game of ten hands adds to the result's commit.
void BM_HistoryEntry(benchmark::State& state) {
    HistoryGame g;
    g.date = "2027-01-03 10:00:00";
    g.seats = {"You", "Ann", "Bo", "Cy"};
    for (int h = 0; h < 10; ++h) g.hands.push_back(HandRecordLine(Varient::Classic, 1, h + 1, Hand(uint64_t(h + 1))));
    MemoryPrefsStore store;
    for (auto _ : state) GameHistory::Write(store, g);
}
BENCHMARK(BM_HistoryEntry)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace spades

BENCHMARK_MAIN();
