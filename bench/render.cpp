// Renderer speed with SDL's software renderer at 1280x720, the headless path:
//   BusyFrame            a busy table (felt, 16 cards, seats, badges, >= 60 sprites, >= 40 texts)
//   BusyFrameNewText     the same with one text changing every frame (a chip count-up)
//   ColdTableFrame       fresh renderer: fonts, the table's art and its first frame
//   AllArt               every catalogue picture drawn once
//   ProcessFirstFrame    `spades --headless --quit-at 0` from exec to its first frame and exit
//   Screenshot           a busy table frame written as a PNG (read back, encoded, written)
// Frame benchmarks report p50_ms / p99_ms of single frames and the process's peak resident
// memory (VmHWM) in MB.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/engine/Engine.h"
#include "app/engine/Image.h"
#include "app/engine/Text.h"
#include "app/render/RenderContext.h"
#include "app/render/Showcase.h"
#include "core/Log.h"

// Times drawing at several scopes: a repeated frame, a first frame on a new renderer, single
// pictures, a PNG write and a whole run of the game as a child process. The frame and PNG
// benchmarks share one scene builder, take their own clock samples into a vector and hand it to
// one reporting helper, so the counters cover just the step between the two clock reads. The child
// process benchmark passes this environment on to the game and reads its progress through a pipe.
extern char** environ;

namespace spades {
namespace {

using Clock = std::chrono::steady_clock;

// Scans for the VmHWM line, skips its six-character label and lets stod pass the blanks and stop
// before the unit. The kernel gives kB, hence the division by 1024. The peak belongs to the whole
// process, so it also includes benchmarks that ran earlier in the same run. The result is 0 when
// no such line is found.
double PeakResidentMb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// The showcase topped up to the benchmark's counts.
void BuildBusyTable(Node& root) {
    ShowcaseCounts counts = BuildShowcase(root);
    Node& extra = root.Add<Node>("extra");
    // i places the new images and counts.images carries the total, so nothing is added if the
    // showcase already has 60. Rows hold 12: i = 13 falls in column 1 of row 1, at x = -576, y =
    // -44. The texts below do the same with rows of 4.
    for (int i = 0; counts.images < 60; ++i, ++counts.images) {
        Image& coin = extra.Add<Image>("coin", i % 2 ? "coin" : "star");
        coin.position = {-600.0f + (i % 12) * 24, -20.0f - (i / 12) * 24};
        coin.size = {22, 22};
    }
    for (int i = 0; counts.texts < 40; ++i, ++counts.texts) {
        Text& t = extra.Add<Text>("t", "+" + std::to_string((i + 1) * 250), 18);
        t.position = {380.0f + (i % 4) * 60, 230.0f - (i / 4) * 22};
        t.color = {1, 0.9f, 0.5f, 1};
    }
}

// Sorts the caller's samples in place, so their time order is lost. The p99 index is rounded down:
// 200 samples give index 198, while 10 or 20 samples give the last one, so the short benchmarks
// report their slowest sample as p99.
void ReportPercentiles(benchmark::State& state, std::vector<double>& ms) {
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    state.counters["p50_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    state.counters["VmHWM_MB"] = PeakResidentMb();
}

void BusyFrame(benchmark::State& state, bool changingText) {
    Log::SetQuiet(true);
    Engine engine;
    BuildBusyTable(engine.SceneLayer());
    Text& counter = engine.SceneLayer().Add<Text>("counter", "0", 22);
    counter.position = {0, -200};
    OffscreenRenderer out;
    out.Render(engine.Root());  // art drawn once, outside the timing
    std::vector<double> ms;
    int64_t n = 0;
    for (auto _ : state) {
        // Gives 5000 different numbers, 1000 to 35993 in steps of 7, before a text comes round
        // again. The change is made before the clock is read, so the sample holds just the
        // drawing.
        if (changingText) counter.text = std::to_string(1000 + (n++ % 5000) * 7);
        const auto t0 = Clock::now();
        out.Render(engine.Root());
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    state.counters["quads"] = out.Nodes().LastStats().quads;
    ReportPercentiles(state, ms);
}

void BM_BusyFrame(benchmark::State& state) { BusyFrame(state, false); }
void BM_BusyFrameNewText(benchmark::State& state) { BusyFrame(state, true); }

void BM_ColdTableFrame(benchmark::State& state) {
    Log::SetQuiet(true);
    std::vector<double> ms;
    for (auto _ : state) {
        Engine engine;
        BuildBusyTable(engine.SceneLayer());
        const auto t0 = Clock::now();
        {
            // Constructed after t0 so that the renderer's own setup counts as part of the cold
            // frame. The sample is taken inside this block, before the destructor runs, which
            // keeps teardown out of p50_ms and p99_ms.
            OffscreenRenderer out;
            out.Render(engine.Root());
            ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        }
    }
    ReportPercentiles(state, ms);
}

void BM_AllArt(benchmark::State& state) {
    Log::SetQuiet(true);
    FontSet fonts;
    ArtLibrary art(fonts);
    for (auto _ : state) {
        for (const ArtEntry& e : ArtLibrary::Catalogue()) {
            SDL_Surface* s = art.Draw(e.key);
            benchmark::DoNotOptimize(s);
            // The caller owns the surface Draw returns; without this, memory would grow with each
            // picture and pass.
            SDL_FreeSurface(s);
        }
    }
    state.counters["pictures"] = double(ArtLibrary::Catalogue().size());
}

void BM_Screenshot(benchmark::State& state) {
    Log::SetQuiet(true);
    Engine engine;
    BuildBusyTable(engine.SceneLayer());
    OffscreenRenderer out;
    out.Render(engine.Root());
    const std::string path = "/tmp/spades-bench-shot-" + std::to_string(getpid()) + ".png";
    std::vector<double> ms;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        out.WritePng(path);
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    std::error_code ec;
    state.counters["file_kB"] = double(std::filesystem::file_size(path, ec)) / 1024.0;
    std::filesystem::remove(path, ec);
    ReportPercentiles(state, ms);
}

// The game binary beside this one in the build tree, or SPADES_BIN.
std::string GameBinary() {
    if (const char* bin = std::getenv("SPADES_BIN"); bin && *bin) return bin;
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    // Two steps up from the executable lead to the build root: build/bench/render looks for
    // build/src/app/spades. An empty result tells the caller that there is no binary to run.
    const auto candidate = self.parent_path().parent_path() / "src" / "app" / "spades";
    return std::filesystem::exists(candidate, ec) ? candidate.string() : std::string();
}

void BM_ProcessFirstFrame(benchmark::State& state) {
    const std::string bin = GameBinary();
    if (bin.empty()) {
        state.SkipWithError("spades binary not found (build target spades or set SPADES_BIN)");
        return;
    }
    std::vector<double> firstMs, exitMs;
    for (auto _ : state) {
        int out[2];
        if (pipe(out) != 0) {
            state.SkipWithError("pipe failed");
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        const std::string dataDir = "/tmp/spades-bench-" + std::to_string(getpid());
        std::vector<std::string> args = {bin,          "--headless", "--quit-at", "0", "--report-first-frame",
                                         "--data-dir", dataDir};
        std::vector<char*> argv;
        // argv points into the strings of args, so args must stay unchanged until the spawn call
        // is done. The null entry ends the list, as posix_spawn requires.
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        const auto t0 = Clock::now();
        if (posix_spawn(&pid, bin.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
            posix_spawn_file_actions_destroy(&actions);
            state.SkipWithError("cannot start spades");
            return;
        }
        posix_spawn_file_actions_destroy(&actions);
        // The parent must drop its copy of the write end, or the read loop below would never see
        // end of file and would hang after the child exits.
        close(out[1]);
        std::string got;
        char buf[256];
        double first = -1;
        for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) {
            got.append(buf, size_t(n));
            // Searches all the text so far because a read may end in the middle of the marker. The
            // test on first keeps the earliest time once it is found.
            if (first < 0 && got.find("first-frame") != std::string::npos)
                first = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        }
        close(out[0]);
        int status = 0;
        // Reaps the child before the exit time is taken; RUSAGE_CHILDREN below counts just the
        // children that have been waited for.
        waitpid(pid, &status, 0);
        exitMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        // A run that never printed the marker still adds an exit time, so the two vectors can
        // differ in length.
        if (first >= 0) firstMs.push_back(first);
        std::error_code ec;
        // The folder name is the same for each iteration, so it is removed to keep one run's data
        // from reaching the next.
        std::filesystem::remove_all(dataDir, ec);
    }
    std::sort(firstMs.begin(), firstMs.end());
    std::sort(exitMs.begin(), exitMs.end());
    if (!firstMs.empty()) state.counters["first_frame_ms"] = firstMs[firstMs.size() / 2];
    if (!exitMs.empty()) state.counters["exit_ms"] = exitMs[exitMs.size() / 2];
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    // On Linux ru_maxrss is in kB, and for children it is the largest single one, not a sum over
    // the runs.
    state.counters["child_maxrss_MB"] = double(usage.ru_maxrss) / 1024.0;
}

BENCHMARK(BM_BusyFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_BusyFrameNewText)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ColdTableFrame)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_AllArt)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Screenshot)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_ProcessFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
}  // namespace spades

BENCHMARK_MAIN();
