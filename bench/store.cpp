// SaveData with the whole key set, on the SQLite store in a temporary folder (two
// flushes, each one transaction with synchronous FULL) and on the in-memory store; and
// SaveData while another program holds the store's write lock, which must return at once
// (it runs on the frame loop) with the values kept for the next save.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/engine/Engine.h"
#include "app/platform/SqlitePrefsStore.h"
#include "core/Log.h"
#include "player/GS.h"
#include "support/TestPlatform.h"

namespace spades {
namespace {

void SaveDataLoop(benchmark::State& state, bool onDisk, bool locked = false) {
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
    sqlite3* holder = nullptr;
    if (locked) {
        sqlite3_open(tp.folders->StorePath().c_str(), &holder);
        sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    }
    int64_t chip = 50000;
    for (auto _ : state) {
        gs.myProfile.myInfo.chip = ++chip;
        gs.SaveData();
    }
    state.SetItemsProcessed(state.iterations());
    if (holder) {
        sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(holder);
    }
}

void BM_SaveData_Sqlite(benchmark::State& state) { SaveDataLoop(state, true); }
void BM_SaveData_Memory(benchmark::State& state) { SaveDataLoop(state, false); }
void BM_SaveData_SqliteLocked(benchmark::State& state) { SaveDataLoop(state, true, true); }

BENCHMARK(BM_SaveData_Sqlite)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SaveData_Memory)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SaveData_SqliteLocked)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace spades

BENCHMARK_MAIN();
