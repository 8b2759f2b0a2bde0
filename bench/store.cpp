// SaveData with the whole key set, on the SQLite store in a temporary folder (two
// flushes, each one transaction with synchronous FULL) and on the in-memory store.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/engine/Engine.h"
#include "app/platform/SqlitePrefsStore.h"
#include "support/TestPlatform.h"
#include "core/Log.h"
#include "player/GS.h"

namespace spades {
namespace {

void SaveDataLoop(benchmark::State& state, bool onDisk) {
    Log::SetQuiet(true);
    Engine engine;
    TestPlatform tp(engine);
    std::unique_ptr<SqlitePrefsStore> store;
    if (onDisk) {
        store = std::make_unique<SqlitePrefsStore>(tp.folders->StorePath());
        tp.platform().prefs = store.get();
    }
    GS gs(engine, tp.platform());
    gs.Start();
    gs.SaveData();
    int64_t chip = 50000;
    for (auto _ : state) {
        gs.myProfile.myInfo.chip = ++chip;
        gs.SaveData();
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_SaveData_Sqlite(benchmark::State& state) { SaveDataLoop(state, true); }
void BM_SaveData_Memory(benchmark::State& state) { SaveDataLoop(state, false); }

BENCHMARK(BM_SaveData_Sqlite)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SaveData_Memory)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace spades

BENCHMARK_MAIN();
