// The game's own scenes drawn by SDL's software renderer at 1280x720, the headless path.
// Each is built through the game's launch code over the test platform and run on the
// virtual clock to the moment measured; then every iteration steps the game to its next
// frame (untimed) and draws it (timed). The frames are the ones a window draws: the
// engine tracks the look, and a frame where nothing moves is followed by the wait to the
// next scheduled work, as the game's loop rests, so the figures match --frame-log's.
//   Lobby       the lobby at rest after the splash (its timer ticking)
//   LobbyBonus  the lobby once the timer bonus offers "Collect It!" (glow, gift rocking)
//   TableTrick  a Classic table played by the autopilot to a trick with cards down,
//               waiting for the user's card
//   Scorecard   the scorecard opened over that table
//   Popup/NAME  each popup over the lobby, opened as --open NAME opens it
//   ReviewStep  hand review over the lobby, one step forward every frame (every card
//               and text of the table made anew: the frame a review step draws)
//   PopupOpen/NAME  the popup's opening frames only (everything in it scales or fades):
//               opened, drawn while it moves, closed by the back key untimed, again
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
#include "rules/HandRecord.h"
#include "rules/Simulation.h"
#include "support/TestPlatform.h"
#include "table/screens/HandCoach.h"
#include "table/screens/HandReviewUI.h"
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
        engine.TrackLook(true);
    }
    // One frame of the game's real-time loop: the next at once while anything moves,
    // otherwise after the rest to the next scheduled work (at most a second).
    void PacedStep() {
        const NextWork next = engine.Next();
        Micros dt = kFrameMicros;
        if (!next.busy)
            dt = next.at ? std::clamp<Micros>(*next.at - engine.RealClock().Now(), kFrameMicros, 1'000'000) : 1'000'000;
        engine.Step(dt);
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
    // The first timer bonus is due after a minute.
    bool OpenLobbyBonus() {
        if (!OpenLobby()) return false;
        const bool ready = RunUntil([] { return DashboardUI::Inst && DashboardUI::Inst->glowObj->IsShown(); }, 90);
        RunFor(2);
        return ready;
    }
    bool OpenPopup(const std::string& name) {
        if (!OpenLobby() || !gs->openers.Open(name)) return false;
        RunFor(2);
        return engine.Modals().AnyUp();
    }
    // A few seeded Classic hands, as the history keeps them, in review over the lobby.
    HandReviewUI* review = nullptr;
    bool OpenReview() {
        if (!OpenLobby() || !DashboardUI::Inst) return false;
        std::vector<std::string> lines;
        TableSimulator sim(Varient::Classic, -500, 500);
        Random rng(3);
        for (int h = 0; h < 4; ++h) {
            HandRecord r;
            sim.PlayHand(rng, &r);
            lines.push_back(HandRecordLine(Varient::Classic, 1, h + 1, r));
        }
        review = &HandReviewUI::Open(engine, DashboardUI::Inst->Root(), std::move(lines), {"You", "Ann", "Bo", "Cy"}, 0,
                                     HandCoach::Shared());
        RunFor(2);
        return engine.Modals().Top() == review;
    }
    // The next step (the first again after the last), then its frame.
    void ReviewStep() {
        if (review->Step() >= review->Steps()) {
            review->First();
        } else {
            review->Forward();
        }
        PacedStep();
    }
};

constexpr int kMostUntimedFrames = 3000;

// Frames drawn one after another; `advance` steps the game to the next one to time (false:
// step again untimed).
void TimeFrames(benchmark::State& state, const std::function<bool(Game&)>& open,
                const std::function<bool(Game&)>& advance, const std::string& name) {
    const bool full = state.range(0) != 0;
    auto game = std::make_unique<Game>();
    if (!open(*game)) {
        state.SkipWithError("the scene did not come up");
        return;
    }
    OffscreenRenderer out;
    out.Nodes().KeepStillPart(!full);
    out.Render(game->engine.Root());  // art and texts made once, outside the timing
    const Micros startedAt = game->engine.RealClock().Now();
    std::vector<double> ms;
    for (auto _ : state) {
        int untimed = 0;
        while (!advance(*game) && ++untimed < kMostUntimedFrames) {
            state.PauseTiming();
            out.Render(game->engine.Root());
            state.ResumeTiming();
        }
        if (untimed >= kMostUntimedFrames) {
            state.SkipWithError("the scene stopped coming back to a frame to time");
            break;
        }
        const auto t0 = Clock::now();
        out.Render(game->engine.Root());
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    if (const char* dir = std::getenv("SPADES_BENCH_SHOTS"); dir && *dir)
        out.SavePng(game->engine.Root(), std::string(dir) + "/" + name + (full ? "-full" : "") + ".png");
    state.counters["frames_per_s"] =
        double(ms.size()) / std::max(1e-9, MicrosToSeconds(game->engine.RealClock().Now() - startedAt));
    std::sort(ms.begin(), ms.end());
    state.counters["p50_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    state.counters["quads"] = out.Nodes().LastStats().quads;
}

void DrawFrames(benchmark::State& state, const std::function<bool(Game&)>& open, const std::string& name) {
    TimeFrames(
        state, open,
        [](Game& g) {
            g.PacedStep();
            return true;
        },
        name);
}

// The popup opens, its moving frames are timed; once it rests it is closed by the back key
// and, untimed, drawn until it has gone.
struct PopupCycle {
    std::string name;
    bool open = false;
    int frames = 0;
    int waited = 0;
    bool operator()(Game& g) {
        constexpr int kMostOpeningFrames = 60;
        if (!open) {
            if (g.engine.Modals().AnyUp()) {
                // Still closing, or a popup of the lobby's own (an offer at its start).
                if (++waited % 60 == 0) g.engine.Modals().Back();
                g.Step();
                return false;
            }
            if (!g.gs->openers.Open(name)) return false;
            open = true;
            frames = 0;
            waited = 0;
        }
        if (frames > 0 && (!g.engine.Next().busy || frames >= kMostOpeningFrames)) {
            g.engine.Modals().Back();
            open = false;
            g.Step();
            return false;
        }
        ++frames;
        g.Step();
        return true;
    }
};

void BM_Lobby(benchmark::State& state) { DrawFrames(state, &Game::OpenLobby, "lobby"); }
void BM_LobbyBonus(benchmark::State& state) { DrawFrames(state, &Game::OpenLobbyBonus, "lobby-bonus"); }
void BM_TableTrick(benchmark::State& state) { DrawFrames(state, &Game::OpenTableMidTrick, "table"); }
void BM_Scorecard(benchmark::State& state) { DrawFrames(state, &Game::OpenScorecard, "scorecard"); }

BENCHMARK(BM_Lobby)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LobbyBonus)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_TableTrick)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Scorecard)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ReviewStep(benchmark::State& state) {
    TimeFrames(
        state, &Game::OpenReview,
        [](Game& g) {
            g.ReviewStep();
            return true;
        },
        "review");
}
BENCHMARK(BM_ReviewStep)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Every popup the lobby opens by name.
const bool kPopupsRegistered = [] {
    for (const char* name : {"freechips", "dailywheel", "quests", "leaderboard", "profile", "avatars", "private",
                             "settings", "privacy", "rate", "rules", "help"}) {
        const std::string popup = name;
        benchmark::RegisterBenchmark(("BM_Popup/" + popup).c_str(),
                                     [popup](benchmark::State& state) {
                                         DrawFrames(
                                             state, [&popup](Game& g) { return g.OpenPopup(popup); }, popup);
                                     })
            ->Arg(0)
            ->Arg(1)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(2.0);
        benchmark::RegisterBenchmark(("BM_PopupOpen/" + popup).c_str(),
                                     [popup](benchmark::State& state) {
                                         TimeFrames(state, &Game::OpenLobby, PopupCycle{popup}, popup + "-open");
                                     })
            ->Arg(0)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(2.0);
    }
    return true;
}();

}  // namespace
}  // namespace spades

BENCHMARK_MAIN();
