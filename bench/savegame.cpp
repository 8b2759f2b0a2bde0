// The saved game codec: writing a profile, reading it back, and refusing the deepest
// hostile file (the reader's worst case is a long run of records it must walk).
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/SaveGame.h"

namespace {

spades::SAVEDATA Profile() {
    spades::SAVEDATA d;
    d.myInfo = {12345, "Ann Lee", "/home/ann/.local/share/spades/profilepic.png", 1234567, 5000000000};
    d.statistics = {120, 60, 5, 1, 3, 0, 20, 9, 2, 1};
    return d;
}

void BM_Encode(benchmark::State& state) {
    const spades::SAVEDATA d = Profile();
    for (auto _ : state) benchmark::DoNotOptimize(spades::EncodeSaveData(d));
}
BENCHMARK(BM_Encode);

void BM_Decode(benchmark::State& state) {
    const std::vector<uint8_t> bytes = spades::EncodeSaveData(Profile());
    for (auto _ : state) benchmark::DoNotOptimize(spades::DecodeSaveData(bytes));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_Decode);

void BM_RejectDeepNesting(benchmark::State& state) {
    std::ifstream in(SPADES_BENCH_SOURCE_DIR "/tests/fixtures/savegame/hostile/h12_inline_nesting_20000.bin", std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    for (auto _ : state) benchmark::DoNotOptimize(spades::DecodeSaveData(bytes));
}
BENCHMARK(BM_RejectDeepNesting);

}  // namespace

BENCHMARK_MAIN();
