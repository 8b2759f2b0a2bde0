// The game's own scenes drawn by SDL's software renderer at 1280x720, the headless path.
// Each is built through the game's launch code over the test platform and run on the
// virtual clock to the moment measured; then every iteration steps the game one frame
// (untimed) and draws it (timed):
//   Lobby       the lobby at rest after the splash (its timer ticking)
//   TableTrick  a Classic table played by the autopilot to a trick with cards down,
//               waiting for the user's card
//   Scorecard   the scorecard opened over that table
// Argument 0 draws as the game does; 1 draws every frame in full, nothing kept from the
// frame before (the cost of a frame where everything changed).
// Each reports p50_ms / p99_ms of single frames. SPADES_BENCH_SHOTS=DIR writes each
// scene's last frame there as a PNG, to see what was measured.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/engine/Engine.h"
#include "app/render/RenderContext.h"
#include "autopilot/Autopilot.h"
#include "core/Log.h"
#include "lobby/DashboardUI.h"
#include "lobby/LobbyScene.h"
#include "player/GS.h"
#include "player/PlayerScenes.h"
#include "support/TestPlatform.h"
#include "table/screens/PlayScene.h"
#include "table/screens/SpadesDistributUI.h"
#include "table/screens/SpadesPlayUI.h"
#include "table/screens/TableSetup.h"

namespace spades {
namespace {

using Clock = std::chrono::steady_clock;

// The run as `spades` starts it, over fakes.
struct Game {
    Engine engine;
    TestPlatform fakes{engine};
    GS* gs = nullptr;
    std::optional<Autopilot> pilot;

    Game() {
        Log::SetQuiet(true);
        gs = &LaunchGame(engine, fakes.platform());
        LaunchLobby(*gs);
        RegisterPlayScene(engine, *gs);
    }
    ~Game() {
        pilot.reset();
        engine.Scenes().Shutdown();
    }
    void Step() {
        engine.Step();
        if (pilot) pilot->Frame();
    }
    bool RunUntil(const std::function<bool()>& done, double seconds) {
        for (int i = 0; i < int(seconds * 60); ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }
    void RunFor(double seconds) {
        for (int i = 0; i < int(seconds * 60); ++i) Step();
    }

    bool OpenLobby() {
        if (!RunUntil([] { return DashboardUI::Inst != nullptr; }, 30)) return false;
        RunFor(2);
        return true;
    }
    // The user's turn in the second trick or later, with cards of the trick down; the
    // autopilot stops before it plays, and the table waits.
    bool OpenTableMidTrick() {
        if (!OpenLobby()) return false;
        pilot.emplace(engine, *gs, 1, false);
        StartTableDirect(*gs, Varient::Classic, 0);
        bool reached = false;
        for (int i = 0; i < 600 * 60 && !reached; ++i) {
            engine.Step();
            const SpadesDistributUI* d = SpadesDistributUI::Inst;
            reached = d && d->tricksPlayed >= 1 && !d->FourDeckCardList.empty() && d->SeatToPlay() == 0;
            if (!reached) pilot->Frame();
        }
        pilot.reset();
        RunFor(2);
        return reached;
    }
    bool OpenScorecard() {
        if (!OpenTableMidTrick() || !SpadesPlayUI::Inst) return false;
        SpadesPlayUI::Inst->onPlayingScreenButtonclick("score");
        RunFor(1);
        return true;
    }
};

void DrawFrames(benchmark::State& state, bool (Game::*open)(), const char* name) {
    const bool full = state.range(0) != 0;
    auto game = std::make_unique<Game>();
    if (!((*game).*open)()) {
        state.SkipWithError("the scene did not come up");
        return;
    }
    OffscreenRenderer out;
    out.Nodes().KeepStillPart(!full);
    out.Render(game->engine.Root());  // art and texts made once, outside the timing
    std::vector<double> ms;
    for (auto _ : state) {
        game->engine.Step();
        const auto t0 = Clock::now();
        out.Render(game->engine.Root());
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    if (const char* dir = std::getenv("SPADES_BENCH_SHOTS"); dir && *dir)
        out.SavePng(game->engine.Root(), std::string(dir) + "/" + name + (full ? "-full" : "") + ".png");
    std::sort(ms.begin(), ms.end());
    state.counters["p50_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    state.counters["quads"] = out.Nodes().LastStats().quads;
}

void BM_Lobby(benchmark::State& state) { DrawFrames(state, &Game::OpenLobby, "lobby"); }
void BM_TableTrick(benchmark::State& state) { DrawFrames(state, &Game::OpenTableMidTrick, "table"); }
void BM_Scorecard(benchmark::State& state) { DrawFrames(state, &Game::OpenScorecard, "scorecard"); }

BENCHMARK(BM_Lobby)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_TableTrick)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Scorecard)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
}  // namespace spades

BENCHMARK_MAIN();
