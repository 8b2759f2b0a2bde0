// Cost of one engine frame with many scheduled things, and of pointer hit tests.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/engine/Engine.h"
#include "app/engine/Image.h"
#include "app/engine/Tween.h"

namespace spades {
namespace {

// Fills an engine's root with nodes that each carry one kind of scheduled work, then times
// Engine::Step over them; the last benchmark instead times HitTest against a fixed tree of images.
// The nodes are built before the timed loop, so setup stays out of the figures. The routine here
// never returns, which keeps the number of live routines the same from the first frame to the
// last.
Routine Forever(int* count) {
    for (;;) {
        ++*count;
        co_await NextFrame();
    }
}

void BM_FrameWithRoutines(benchmark::State& state) {
    Engine engine;
    int count = 0;
    for (int i = 0; i < state.range(0); ++i) engine.Root().Add<Node>("n").StartRoutine(Forever(&count));
    for (auto _ : state) engine.Step();
    benchmark::DoNotOptimize(count);
    // One item is one node in one frame, so the rates for 100 and 10000 nodes compare directly:
    // equal rates mean the cost grows in line with the node count.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithRoutines)->Arg(100)->Arg(10000);

void BM_FrameWithRepeatingCalls(benchmark::State& state) {
    Engine engine;
    int count = 0;
    for (int i = 0; i < state.range(0); ++i)
        engine.Root().Add<Node>("n").InvokeRepeating("tick", 0, 0.01, [&count] { ++count; });
    for (auto _ : state) engine.Step();
    benchmark::DoNotOptimize(count);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithRepeatingCalls)->Arg(100)->Arg(10000);

void BM_FrameWithTweens(benchmark::State& state) {
    Engine engine;
    for (int i = 0; i < state.range(0); ++i) {
        Node& n = engine.Root().Add<Node>("n");
        Tween::MoveLocal(n, {100, 100}, 0.5).Loop(-1).PingPong();
    }
    for (auto _ : state) engine.Step();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithTweens)->Arg(100)->Arg(10000);

// A deal: 52 cards, each re-scheduling its named call every frame (the replace path).
void BM_ReplaceNamedCall(benchmark::State& state) {
    Engine engine;
    std::vector<Node*> cards;
    for (int i = 0; i < 52; ++i) cards.push_back(&engine.Root().Add<Node>("card"));
    for (auto _ : state) {
        for (Node* c : cards) c->Invoke("ReEnable", 0.5, [] {});
        engine.Step();
    }
    state.SetItemsProcessed(state.iterations() * 52);
}
BENCHMARK(BM_ReplaceNamedCall);

void BM_HitTest(benchmark::State& state) {
    Engine engine;
    // A table-like tree: 20 layers of 25 images each.
    for (int l = 0; l < 20; ++l) {
        Node& layer = engine.Root().Add<Node>("layer");
        for (int i = 0; i < 25; ++i) {
            Image& img = layer.Add<Image>("img");
            img.size = {40, 60};
            // Images 40 wide stand 45 apart, which leaves gaps of 5 in a row, while layers 60 tall
            // stand 30 apart and overlap. The sweep below therefore meets both stacked images and
            // empty space.
            img.position = {static_cast<float>(i * 45 - 560), static_cast<float>(l * 30 - 300)};
        }
    }
    float x = -600;
    for (auto _ : state) {
        benchmark::DoNotOptimize(HitTest(engine.Root(), {x, 0}));
        // The point moves right by 7 along y = 0 from -600 to 604, then starts again, so 173
        // different points are tested in turn.
        x = x > 600 ? -600 : x + 7;
    }
}
BENCHMARK(BM_HitTest);

}  // namespace
}  // namespace spades

BENCHMARK_MAIN();
