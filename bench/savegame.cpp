// The saved game codec: writing a profile, reading it back, and refusing the deepest
// hostile file (the reader's worst case is a long run of records it must walk).
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/SaveGame.h"

namespace {

// Measures the save codec on a small fixed profile, on a fixture read from disk and on a large
// buffer assembled by hand. Inputs are made once before each timed loop, so a loop holds nothing
// but the encode or decode call. The profile feeds both directions: decoding reads the bytes that
// encoding it produced.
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
    std::ifstream in(SPADES_BENCH_SOURCE_DIR "/tests/fixtures/savegame/hostile/h12_inline_nesting_20000.bin",
                     std::ios::binary);
    // The two iterators read the file to its end as raw bytes, and binary mode keeps them
    // untranslated. The path is joined from adjacent literals, so the macro must expand to a
    // string literal.
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    for (auto _ : state) benchmark::DoNotOptimize(spades::DecodeSaveData(bytes));
}
BENCHMARK(BM_RejectDeepNesting);

// One class declaring 70,000 distinct members: the member names must not be compared pairwise.
std::vector<uint8_t> WideClass() {
    std::vector<uint8_t> b = {0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0, 0, 0, 12, 2, 0, 0, 0, 1, 'g'};
    // Appends four bytes, lowest first: 70000 is 0x11170 and becomes 70 11 01 00 in hex. The cast
    // to unsigned keeps the shift free of sign bits.
    const auto i32 = [&](int32_t v) {
        for (int k = 0; k < 4; ++k) b.push_back(uint8_t(uint32_t(v) >> (8 * k)));
    };
    constexpr int32_t kMembers = 70000;
    b.push_back(5);
    i32(1);
    // Length of the name that follows; it must match the eight letters of SAVEDATA.
    b.push_back(8);
    for (char c : std::string("SAVEDATA")) b.push_back(uint8_t(c));
    i32(kMembers);
    for (int32_t i = 0; i < kMembers; ++i) {
        const std::string name = "m" + std::to_string(i);
        // One byte is enough for the length, as the longest name, m69999, has six characters.
        b.push_back(uint8_t(name.size()));
        b.insert(b.end(), name.begin(), name.end());
    }
    b.insert(b.end(), kMembers, 0);
    b.insert(b.end(), kMembers, 8);
    i32(2);
    for (int32_t i = 0; i < kMembers; ++i) i32(i);
    b.push_back(11);
    return b;
}

void BM_RejectWideClass(benchmark::State& state) {
    const std::vector<uint8_t> bytes = WideClass();
    for (auto _ : state) benchmark::DoNotOptimize(spades::DecodeSaveData(bytes));
}
BENCHMARK(BM_RejectWideClass)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
