/*
 * Runs the game on SDL, from command line to exit code. ParseShellOptions fills the options, Init
 * builds a window or offscreen renderer with the image store and frame sink, and Run then loops
 * until a quit is asked for; it needs a successful Init first. Each pass polls events into the
 * engine's input, delivers scripted keys that are due, steps the engine, and then waits as long as
 * the pacing allows. Drawing goes through Sink, which Run switches on or off before each step and
 * which also writes the screenshots. Scripted times are compared with the engine's real clock, so
 * they work the same with real and virtual time.
 */
#include "app/render/AppShell.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <thread>

#include "app/engine/FramePacing.h"
#include "app/platform/Folders.h"
#include "app/platform/QuitSignals.h"
#include "app/render/Letterbox.h"
#include "app/render/RenderContext.h"
#include "app/render/SdlMedia.h"
#include "app/render/Sound.h"
#include "core/CommandLine.h"
#include "core/Helpers.h"
#include "core/Log.h"
#include "core/Random.h"

namespace spades {

namespace {
constexpr Micros kLongestFrame = 100'000;  // a stall (window dragged, debugger) is not replayed
constexpr int64_t kPrewarmBudget = 3'000;  // microseconds of art per frame after start-up
// A drag or a maximise sends a burst of moves and resizes: the window is looked at (and
// its file written) once they have stopped this long.
constexpr Micros kWindowSettle = 500'000;

// Beyond this a time no longer fits the clock's microseconds once converted (and no
// run lasts a year).
constexpr double kLongestSeconds = 365.0 * 24 * 3600;
// In seconds. The limit is also spelled out in ShellUsage and in the --frame-step error, so a
// change here needs both texts changed.
constexpr double kLongestFrameStep = 10;

// Takes plain decimal text only and leaves out alone on failure: "1.5", ".5" and "1e3" pass, while
// "", "-1", "+1" and " 1" fail on the first character.
bool ParseSeconds(const std::string& text, double& out) {
    // strtod alone would take leading blanks, hex and "inf".
    if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '.')) return false;
    // Hex such as "0x10" starts with a digit, so the first test lets it in; x and p occur only in
    // hex forms.
    if (text.find_first_of("xXpP") != std::string::npos) return false;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // The whole text must be used up: "5s" stops at the s, and "." converts nothing. "1e999"
    // overflows to infinity and is caught by isfinite.
    if (end != text.c_str() + text.size() || !std::isfinite(v) || v < 0 || v > kLongestSeconds) return false;
    out = v;
    return true;
}

// The OpenGL renderer's GL_RENDERER when it names a rasteriser that runs on the CPU
// (Mesa's llvmpipe, softpipe, swrast); empty otherwise.
std::string SoftwareRasteriser(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return {};
    // A prefix test, so "opengl", "opengles" and "opengles2" all go on; other back ends have no
    // OpenGL string to ask for.
    if (std::string_view(info.name).rfind("opengl", 0) != 0) return {};
    using GetString = const unsigned char* (*)(unsigned);
    // The function is looked up through SDL at run time, so this code needs no OpenGL header or
    // direct link. It relies on the current context, the one the renderer has just made.
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString) return {};
    constexpr unsigned kGlRenderer = 0x1F01;
    const unsigned char* raw = getString(kGlRenderer);
    if (!raw) return {};
    const std::string name(reinterpret_cast<const char*>(raw));
    // The lower-case copy is only for matching; the caller gets the name as the driver spells it,
    // for the log.
    std::string lower = name;
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    for (const char* cpu : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "lavapipe"})
        if (lower.find(cpu) != std::string::npos) return name;
    return {};
}

bool ParseSeed(const std::string& text, uint64_t& out) {
    // Digits only: strtoull would take " -1" as 2^64-1.
    uint64_t v = 0;
    // from_chars takes no blanks and no sign for an unsigned value, and reports overflow through
    // ec: 18446744073709551616 is refused instead of being clipped to the maximum.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // "12x" converts to 12 but stops before the x, so the end position is checked as well as the
    // error code.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return false;
    out = v;
    return true;
}
}  // namespace

std::string ShellUsage() {
    return "usage: spades [options]\n"
           "  --headless            run without a window or audio device; frames are drawn offscreen\n"
           "  --virtual-time        advance the clock one frame step per frame without waiting;\n"
           "                        frames are drawn only when a screenshot is due\n"
           "  --frame-step S        seconds per frame with --virtual-time, above 0 and at most 10 (default 1/60)\n"
           "  --screenshot FILE     write a PNG of the frame at the time of the matching --at (exit 2 if it\n"
           "                        cannot be written)\n"
           "  --at SECONDS          time of the screenshot given before it (repeat both for more)\n"
           "  --data-dir DIR        keep every stored file, the preferences store included, in DIR\n"
           "  --seed N              seed every random draw, so runs repeat\n"
           "  --quit-at SECONDS     quit when the clock reaches this time\n"
           "  --back-at SECONDS     press the back key (Escape) at this time; repeatable\n"
           "  --key-at S:KEY        press a game key at time S (a letter or digit, left, right, up,\n"
           "                        enter, space, ctrl+LETTER); repeatable\n"
           "  --report-first-frame  print \"first-frame\" on standard output once the first frame is shown\n"
           "  --draw-frames         with --virtual-time: draw every frame anyway, as a window would\n"
           "  --report-caches       at quit, print the renderer's cache sizes on standard output\n"
           "  --frame-log FILE      write one line per frame: game time (s), drawing and the whole\n"
           "                        frame's work (ms; input, game step, drawing, present - not the wait)\n"
           "  --help                print this text\n"
           "  F11 toggles full screen; Escape is the back key.\n";
}

// Returns false with error set when the arguments are not usable; out may then be partly filled,
// because the handlers write into it as options are read. The handlers capture locals by
// reference, so parsing has to happen before this function returns. A value handler returns an
// empty string for success and the message otherwise.
bool ParseShellOptions(int argc, const char* const* argv, ShellOptions& out, std::string& error,
                       const std::function<void(CommandLine&)>& moreOptions) {
    CommandLine line;
    // Files and times are collected apart and paired by position, the first --screenshot with the
    // first --at and so on, which is why the counts are compared after parsing.
    std::vector<std::string> shotPaths;
    std::vector<double> shotTimes;
    line.Flag("--headless", [&] { out.headless = true; });
    line.Flag("--virtual-time", [&] { out.virtualTime = true; });
    line.Flag("-h,--help", [&] { out.help = true; });
    line.Flag("--report-first-frame", [&] { out.reportFirstFrame = true; });
    line.Flag("--draw-frames", [&] { out.drawFrames = true; });
    line.Flag("--report-caches", [&] { out.reportCaches = true; });
    line.Value("--frame-step", [&](const std::string& v) -> std::string {
        double s = 0;
        // ParseSeconds lets 0 through, so the lower bound is tested here; exactly 10 is still
        // allowed.
        if (!ParseSeconds(v, s) || s <= 0 || s > kLongestFrameStep)
            return "--frame-step needs a number of seconds above 0 and at most 10, not " + QuotedForMessage(v);
        out.frameStep = s;
        return {};
    });
    line.Value("--screenshot", [&](const std::string& v) -> std::string {
        if (v.empty()) return "--screenshot needs a file name";
        shotPaths.push_back(v);
        return {};
    });
    line.Value("--at", [&](const std::string& v) -> std::string {
        double s = 0;
        // 31536000 is kLongestSeconds written out: 365 * 24 * 3600.
        if (!ParseSeconds(v, s)) return "--at needs a number of seconds from 0 to 31536000, not " + QuotedForMessage(v);
        shotTimes.push_back(s);
        return {};
    });
    line.Value("--data-dir", [&](const std::string& v) -> std::string {
        if (v.empty()) return "--data-dir needs a folder";
        out.dataDir = v;
        return {};
    });
    line.Value("--seed", [&](const std::string& v) -> std::string {
        uint64_t seed = 0;
        if (!ParseSeed(v, seed))
            return "--seed needs a whole number from 0 to 18446744073709551615, not " + QuotedForMessage(v);
        out.seed = seed;
        return {};
    });
    line.Value("--frame-log", [&](const std::string& v) -> std::string {
        if (v.empty()) return "--frame-log needs a file name";
        out.frameLog = v;
        return {};
    });
    line.Value("--quit-at", [&](const std::string& v) -> std::string {
        double s = 0;
        if (!ParseSeconds(v, s))
            return "--quit-at needs a number of seconds from 0 to 31536000, not " + QuotedForMessage(v);
        out.quitAt = s;
        return {};
    });
    line.Value("--back-at", [&](const std::string& v) -> std::string {
        double s = 0;
        if (!ParseSeconds(v, s)) return "--back-at needs a number of seconds, not " + QuotedForMessage(v);
        out.backAt.push_back(s);
        return {};
    });
    line.Value("--key-at", [&](const std::string& v) -> std::string {
        // "2.5:ctrl+a" splits into the time 2.5 and the key name "ctrl+a". A missing colon, a bad
        // time and an unknown key all leave press empty and share one message.
        const size_t colon = v.find(':');
        double s = 0;
        std::optional<KeyPress> press;
        if (colon != std::string::npos && ParseSeconds(v.substr(0, colon), s)) press = KeyFromName(v.substr(colon + 1));
        if (!press)
            return "--key-at needs SECONDS:KEY (a letter or digit, left, right, up, enter, space, ctrl+LETTER), not " +
                   QuotedForMessage(v);
        out.keyAt.emplace_back(s, *press);
        return {};
    });
    // The caller's extra options must be registered before Parse, or they would not be known when
    // the arguments are read.
    if (moreOptions) moreOptions(line);
    // Skips the program name. With argc 0 the minimum gives an empty range instead of a start past
    // the end.
    if (!line.Parse(std::vector<std::string>(argv + std::min(argc, 1), argv + argc), error)) return false;
    if (shotPaths.size() != shotTimes.size()) {
        error = "every --screenshot FILE needs its --at SECONDS";
        return false;
    }
    for (size_t k = 0; k < shotPaths.size(); ++k) out.screenshots.push_back({shotPaths[k], shotTimes[k]});
    // The three lists are sorted because Run and Sink walk each with a single index and stop at
    // the first entry not yet due; an early time behind a later one would be held up.
    std::sort(out.backAt.begin(), out.backAt.end());
    // Stable, so keys given for the same moment keep their command-line order: "1:a" then "1:b"
    // presses a first.
    std::stable_sort(out.keyAt.begin(), out.keyAt.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::stable_sort(out.screenshots.begin(), out.screenshots.end(),
                     [](const ScreenshotRequest& a, const ScreenshotRequest& b) { return a.at < b.at; });
    return true;
}

// The message box waits for someone to close it, so a headless run gets only the line on stderr.
void ReportStartupError(const ShellOptions& options, const std::string& message) {
    std::fprintf(stderr, "spades: %s\n", message.c_str());
    // Callable before SDL_Init; without a display it fails quietly, the line above stays.
    if (!options.headless) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Spades", message.c_str(), nullptr);
}

// Draws only the frames the loop asks for, then writes the screenshots that are due.
class AppShell::Sink final : public FrameSink {
public:
    // Keeps a plain reference to the shell, which owns the sink and therefore outlives it.
    explicit Sink(AppShell& shell) : shell_(shell) {}
    // Set by Run before each engine step; a step with it off still moves the game but leaves the
    // picture and the screenshots alone.
    bool draw = true;

    Micros drawMicros = 0;  // of the last frame

    void Draw(const Node& root) override {
        // Cleared before the early return, so a frame that is not drawn logs 0 instead of the
        // previous frame's figure.
        drawMicros = 0;
        if (!draw) return;
        const Micros t0 = clock_.Now();
        shell_.render_->DrawFrame(root);
        // Taken here so that writing a PNG and presenting, which may wait for vsync, do not count
        // as drawing time.
        drawMicros = clock_.Now() - t0;
        const Micros now = shell_.engine_->RealClock().Now();
        auto& shots = shell_.options_.screenshots;
        // More than one screenshot can fall due in a frame: if the clock goes from 1.000 to 1.016
        // s, requests for 1.005 and 1.010 both get this picture. The index moves on before the
        // write, so a file that fails is not tried again.
        while (shell_.nextShot_ < shots.size() && SecondsToMicros(shots[shell_.nextShot_].at) <= now) {
            const ScreenshotRequest& shot = shots[shell_.nextShot_++];
            if (shell_.render_->WritePng(shot.path)) {
                Log::Message("screenshot " + shot.path + " at " + std::to_string(MicrosToSeconds(now)) + " s");
            } else {
                // The run was asked for this picture: without it the run failed.
                std::fprintf(stderr, "spades: cannot write the screenshot %s\n", QuotedForMessage(shot.path).c_str());
                shell_.RequestQuit(2);
            }
        }
        // Presenting comes after the screenshots because the back buffer's contents cannot be
        // relied on once it has been presented.
        if (shell_.window_) SDL_RenderPresent(shell_.render_->Renderer());
    }

private:
    AppShell& shell_;
    SteadyClock clock_;
};

// The rumble choice reads options_ and not the parameter, which has already been moved from. The
// renderer, image store and sink stay empty until Init.
AppShell::AppShell(ShellOptions options)
    : options_(std::move(options)),
      engine_(std::make_unique<Engine>()),
      sound_(std::make_unique<SdlSoundPlayer>()),
      clipboard_(std::make_unique<SdlClipboard>()),
      vibrator_(std::make_unique<SdlVibrator>()),
      rumble_(std::make_unique<SdlControllerRumble>(!options_.headless)) {}

AppShell::~AppShell() {
    if (frameLog_) std::fclose(frameLog_);
    // Scenes go first: their objects hold the services below.
    engine_.reset();
    // The image store was built on the renderer's sprites and the sink draws through the renderer,
    // so both go before it; the renderer in turn goes before the window it draws in.
    images_.reset();
    sink_.reset();
    render_.reset();
    if (window_) SDL_DestroyWindow(window_);
    rumble_.reset();
    vibrator_.reset();
    sound_.reset();
    // Set only after SDL_Init succeeded, so a shell that never started SDL does not shut it down.
    // SDL_ttf is closed before SDL itself.
    if (started_) {
        if (TTF_WasInit()) TTF_Quit();
        SDL_Quit();
    }
}

SoundPlayer& AppShell::Sound() { return *sound_; }
Vibrator& AppShell::GetVibrator() { return *vibrator_; }
Rumble& AppShell::GetRumble() { return *rumble_; }
Clipboard& AppShell::GetClipboard() { return *clipboard_; }
// This and Sprites() dereference what Init creates, so they may be called only after it has
// succeeded.
ImageFiles& AppShell::Images() { return *images_; }
SpriteStore& AppShell::Sprites() { return render_->Sprites(); }

// A click on logical pixel (10, 20) is converted as the point (10.5, 20.5).
Vec2 AppShell::EventToCanvas(int logicalX, int logicalY) {
    // SDL has already taken the letterbox off mouse events (logical size is set);
    // the pixel centre is the point.
    return LogicalToCanvas(float(logicalX) + 0.5f, float(logicalY) + 0.5f);
}

// A false return can leave some parts built, such as a window without a renderer; the destructor
// tests for each and cleans up what exists.
bool AppShell::Init() {
    // Seeded before anything else here, so that random draws made during start-up repeat too.
    if (options_.seed) Random::Global().Seed(*options_.seed);
    // SDL picks its video driver inside SDL_Init, so these hints have to be in place before that
    // call.
    if (options_.headless) {
        // The pure software path: no GPU, no OpenGL on a software rasteriser.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    // Our own handlers, so SIGHUP and SIGQUIT end the run in order as SIGINT and SIGTERM do.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("cannot start SDL video: ") + SDL_GetError());
        return false;
    }
    InstallQuitSignals();
    started_ = true;
    if (options_.headless) {
        render_ = std::make_unique<OffscreenRenderer>();
        // Construction itself does not tell whether SDL gave a renderer; a null Renderer() does.
        if (!render_->Renderer()) {
            Log::Error(std::string("cannot make the offscreen renderer: ") + SDL_GetError());
            return false;
        }
    } else {
        const WindowPlan plan = PlanRememberedWindow();
        Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        // Full screen from the start, on the display the windowed place is on; SDL keeps
        // the windowed geometry for leaving it.
        if (plan.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        if (plan.maximized) flags |= SDL_WINDOW_MAXIMIZED;
        const int x = plan.centred ? int(SDL_WINDOWPOS_CENTERED) : plan.rect.x;
        const int y = plan.centred ? int(SDL_WINDOWPOS_CENTERED) : plan.rect.y;
        window_ = SDL_CreateWindow("Spades", x, y, plan.rect.w, plan.rect.h, flags);
        if (!window_) {
            Log::Error(std::string("cannot open the window: ") + SDL_GetError());
            return false;
        }
        SDL_SetWindowMinimumSize(window_, kWindowMinWidth, kWindowMinHeight);
        // The starting point for SettleWindow, which judges each later look at the window against
        // the last known state.
        windowState_ = {plan.rect, plan.fullScreen, plan.maximized};
        // A centred plan has no real position, so the place SDL chose is read back.
        if (plan.centred) SDL_GetWindowPosition(window_, &windowState_.windowed.x, &windowState_.windowed.y);
        SDL_Renderer* renderer = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        // A driver asked for by name, through the hint or the environment variable of the same
        // purpose, is respected: the rasteriser check below is then skipped.
        const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
        if (renderer && !(asked && *asked)) {
            if (const std::string rasteriser = SoftwareRasteriser(renderer); !rasteriser.empty()) {
                // No GPU: OpenGL on a CPU rasteriser costs several times SDL's own
                // software renderer for the same frames. SDL_RENDER_DRIVER overrides.
                Log::Message("OpenGL runs on " + rasteriser + ", a CPU rasteriser: drawing in software instead");
                // A window holds one renderer at a time, so the first has to go before another can
                // be made.
                SDL_DestroyRenderer(renderer);
                // Otherwise SDL presents the software frame through that same rasteriser.
                SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
                renderer = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
            }
        }
        // The last attempt before giving up asks for neither acceleration nor vsync. The error
        // text is read first, since the next SDL call may replace it.
        if (!renderer) {
            Log::Warning(std::string("no accelerated renderer (") + SDL_GetError() + "), drawing in software");
            renderer = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        }
        if (!renderer) {
            Log::Error(std::string("cannot draw in the window: ") + SDL_GetError());
            return false;
        }
        // Asking for vsync does not mean getting it, so the flags of the renderer actually made
        // decide what Pace is told. The zeroed struct makes a failed query count as no vsync and a
        // missing name.
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(renderer, &info);
        vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        Log::Message(std::string("drawing with SDL's ") + (info.name ? info.name : "?") + " renderer" +
                     (vsync_ ? ", vsync" : ""));
        render_ = std::make_unique<RenderContext>(renderer, true);
    }
    // Order matters here: the image store needs the renderer's sprites, and the text scale needs
    // both window and renderer. The engine is handed a bare pointer to the sink, which the shell
    // must keep alive as long as the engine.
    images_ = std::make_unique<SdlImageFiles>(render_->Sprites());
    sink_ = std::make_unique<Sink>(*this);
    engine_->SetFrameSink(sink_.get());
    UpdateTextScale();
    return true;
}

WindowPlan AppShell::PlanRememberedWindow() {
    RememberedWindow remembered;
    // With no file set, the plan is made from the defaults and nothing is logged.
    if (!windowFile_.empty()) {
        std::string problem;
        bool missing = false;
        if (const std::optional<std::string> text = ReadSmallFile(windowFile_, kWindowFileMaxBytes, problem, missing)) {
            remembered = ParseWindowFile(*text, &problem);
            // Remembers the text as it stands on disk, so that SettleWindow can tell whether there
            // is anything new to write.
            windowWritten_ = *text;
            if (!problem.empty())
                Log::Warning("Window file " + windowFile_ + ": " + problem + "; the defaults stand in");
        } else if (!missing) {
            // Only a file that exists but cannot be read is worth a warning; a missing one is
            // normal on a first run.
            Log::Warning("Window file " + windowFile_ + " cannot be read (" + problem + "); the window opens as new");
        }
    }
    std::vector<DisplayArea> displays;
    for (int i = 0, n = SDL_GetNumVideoDisplays(); i < n; ++i) {
        SDL_Rect b{}, u{};
        DisplayArea& area = displays.emplace_back();  // kept in place when unreadable: [0] stays the primary
        if (SDL_GetDisplayBounds(i, &b) != 0) continue;
        // Without usable bounds, the whole display counts as usable, with taskbars and docks not
        // taken off.
        if (SDL_GetDisplayUsableBounds(i, &u) != 0) u = b;
        area.bounds = {b.x, b.y, b.w, b.h};
        area.usable = {u.x, u.y, u.w, u.h};
    }
    WindowPlan plan = PlanWindow(remembered, displays);
    if (!plan.note.empty()) Log::Message("Window: " + plan.note);
    return plan;
}

// Each call pushes the deadline on: changes at 1.0, 1.2 and 1.4 s lead to one look at 1.9 s.
// Without a window or a file there is nothing to remember.
void AppShell::WindowChanged() {
    if (!window_ || windowFile_.empty()) return;
    windowSettlesAt_ = engine_->RealClock().Now() + kWindowSettle;
}

// Called by Run when the deadline passes and once more at quit, so a move in the last half second
// is kept too. The deadline is cleared first; left set, it would bring Run back here on every
// pass.
void AppShell::SettleWindow() {
    windowSettlesAt_.reset();
    if (!window_ || windowFile_.empty()) return;
    const Uint32 flags = SDL_GetWindowFlags(window_);
    WindowObservation seen;
    seen.fullScreen = (flags & SDL_WINDOW_FULLSCREEN) != 0;  // the desktop kind includes this bit
    seen.maximized = (flags & SDL_WINDOW_MAXIMIZED) != 0;
    seen.minimized = (flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
    // The frame's place, not the inner area's: a window manager puts the frame where the
    // window is created, so the inner place would move the window by the title bar every start.
    SDL_GetWindowPosition(window_, &seen.rect.x, &seen.rect.y);
    int top = 0, left = 0;
    // With an inner area at (100, 130), a left border of 1 and a title bar of 30, the frame is at
    // (99, 100). Where SDL cannot tell the borders, the position is used as it is.
    if (SDL_GetWindowBordersSize(window_, &top, &left, nullptr, nullptr) == 0) {
        seen.rect.x -= left;
        seen.rect.y -= top;
    }
    SDL_GetWindowSize(window_, &seen.rect.w, &seen.rect.h);
    // The previous state goes in as well, because the present rectangle of a full-screen or
    // minimised window is not its windowed place.
    windowState_ = ObserveWindow(windowState_, seen);
    const std::string text = FormatWindowFile(windowState_);
    if (text == windowWritten_) return;
    // Updated only when the write succeeded, so after a failure the next settle sees a difference
    // and tries again.
    if (WriteFileAtomically(windowFile_, text, false)) windowWritten_ = text;
}

// The renderer's output size is in real pixels, which on a high-density display differs from the
// window's size in points. Without a window this returns at once and the scale stays as it was.
void AppShell::UpdateTextScale() {
    if (!window_ || !render_) return;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(render_->Renderer(), &w, &h);
    const Letterbox box = ComputeLetterbox(w, h);
    render_->Nodes().SetTextScale(box.scale);
}

// The first request decides the exit code: once a failed screenshot has asked for 2, a later
// --quit-at or window close with 0 does not hide it. The frame under way is still finished.
void AppShell::RequestQuit(int exitCode) {
    if (!quit_) exitCode_ = exitCode;
    quit_ = true;
}

namespace {
// The keys the game plays with; the rest are left to text input.
std::optional<KeyPress> GameKey(const SDL_Keysym& k) {
    KeyPress press;
    // Control is recorded for every key, so whoever receives the press decides what the
    // combination means.
    press.control = (k.mod & KMOD_CTRL) != 0;
    switch (k.sym) {
        case SDLK_LEFT: press.key = Key::Left; return press;
        case SDLK_RIGHT: press.key = Key::Right; return press;
        case SDLK_UP: press.key = Key::Up; return press;
        case SDLK_DOWN: press.key = Key::Down; return press;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: press.key = Key::Enter; return press;
        case SDLK_SPACE: press.key = Key::Space; return press;
        default: break;
    }
    // SDL's codes for digits and letters follow ASCII, so an offset is enough. On the keypad they
    // run from 1 to 9 with 0 after them, hence its own branch: keypad 7 gives '1' + 6 = '7'.
    if (k.sym >= SDLK_0 && k.sym <= SDLK_9)
        press.ch = char('0' + (k.sym - SDLK_0));
    else if (k.sym >= SDLK_KP_1 && k.sym <= SDLK_KP_9)
        press.ch = char('1' + (k.sym - SDLK_KP_1));
    else if (k.sym == SDLK_KP_0)
        press.ch = '0';
    else if (k.sym >= SDLK_a && k.sym <= SDLK_z)
        press.ch = char('a' + (k.sym - SDLK_a));
    else
        return std::nullopt;
    return press;
}
}  // namespace

// The --key-at counterpart of GameKey, giving the same presses from text. Names are matched in
// lower case only, so "A" is refused; "ctrl+" by itself leaves an empty name and is refused as
// well.
std::optional<KeyPress> KeyFromName(std::string_view name) {
    KeyPress press;
    // substr with a start of 0 accepts names shorter than five characters, so no length test is
    // needed.
    if (name.substr(0, 5) == "ctrl+") {
        press.control = true;
        name.remove_prefix(5);
    }
    if (name == "left")
        press.key = Key::Left;
    else if (name == "right")
        press.key = Key::Right;
    else if (name == "up")
        press.key = Key::Up;
    else if (name == "down")
        press.key = Key::Down;
    else if (name == "enter")
        press.key = Key::Enter;
    else if (name == "space")
        press.key = Key::Space;
    else if (name.size() == 1 && ((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= '0' && name[0] <= '9')))
        press.ch = name[0];
    else
        return std::nullopt;
    return press;
}

// True means a handler was set and called, whatever it made of the file; HandleEvent then does not
// offer the file to onDropFile.
bool SdlWindowEvents::Dropped(const std::string& path) const {
    if (!drop_) return false;
    const auto fn = drop_;  // the handler may replace itself
    fn(path);
    return true;
}

void AppShell::HandleEvent(const SDL_Event& e) {
    PointerInput& input = engine_->Input();
    switch (e.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING: RequestQuit(0); break;
        case SDL_APP_WILLENTERBACKGROUND:
            // The flag is shared with the minimise and restore events below, so if both kinds
            // arrive for one change, the sound and the callback still switch only once.
            if (!paused_) {
                paused_ = true;
                sound_->SetPaused(true);
                if (onPause) onPause();
            }
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            if (paused_) {
                paused_ = false;
                sound_->SetPaused(false);
                if (onResume) onResume();
            }
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                    if (!paused_) {
                        paused_ = true;
                        sound_->SetPaused(true);
                        if (onPause) onPause();
                    }
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    if (e.window.event != SDL_WINDOWEVENT_SHOWN) WindowChanged();
                    // A window can come back by more than one of these events; the first one to
                    // arrive ends the pause.
                    if (paused_) {
                        paused_ = false;
                        sound_->SetPaused(false);
                        if (onResume) onResume();
                    }
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // The button may be released over another window, so the release might not be
                    // seen here. Dropping the gesture and the flag together keeps later motion
                    // from continuing a drag that has ended.
                    if (mouseDown_) input.CancelGesture();
                    mouseDown_ = false;
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    UpdateTextScale();
                    WindowChanged();
                    break;
                case SDL_WINDOWEVENT_DISPLAY_CHANGED:
                    // Onto a display of another pixel density: the output size can change alone.
                    UpdateTextScale();
                    break;
                case SDL_WINDOWEVENT_MOVED: WindowChanged(); break;
                default: break;
            }
            break;
        case SDL_KEYDOWN:
            // Keys held down count once, Escape and Backspace included.
            if (e.key.repeat) break;
            if (e.key.keysym.sym == SDLK_F11 && window_) {
                // The desktop mask contains the plain full-screen bit, so a non-zero result covers
                // both kinds of full screen.
                const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
                SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
                WindowChanged();
            } else if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.scancode == SDL_SCANCODE_AC_BACK) {
                input.Back();
                if (onBack) onBack();
            } else if (e.key.keysym.sym == SDLK_BACKSPACE) {
                // Backspace and Enter produce no SDL text event, so they are typed as control
                // characters here.
                input.Type("\b");
            } else {
                // Enter is both text and a game key, so it goes out twice. Letters and digits also
                // reach the engine both ways: as a key here and as text through SDL_TEXTINPUT.
                if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) input.Type("\n");
                if (std::optional<KeyPress> press = GameKey(e.key.keysym)) input.KeyDown(*press);
            }
            break;
        case SDL_MOUSEWHEEL: {
            // The mouse state is in window points; SDL maps only motion and button events
            // through the logical size, so a resized window maps this one here.
            int mx = 0, my = 0;
            SDL_GetMouseState(&mx, &my);
            float lx = float(mx), ly = float(my);
            if (render_ && render_->Renderer()) SDL_RenderWindowToLogical(render_->Renderer(), mx, my, &lx, &ly);
            // The precise value carries fractions of a notch, as from a touchpad; when it is 0 the
            // whole-step count is used.
            const float notches = e.wheel.preciseY != 0 ? e.wheel.preciseY : float(e.wheel.y);
            // Floor, not a cast alone: in the band left of the picture -0.5 has to become pixel
            // -1, while truncation would give 0, inside the picture.
            input.Wheel(EventToCanvas(int(std::floor(lx)), int(std::floor(ly))),
                        e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -notches : notches);
            break;
        }
        case SDL_TEXTINPUT: input.Type(e.text.text); break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT) {
                mouseDown_ = true;
                input.Press(EventToCanvas(e.button.x, e.button.y));
            }
            break;
        case SDL_MOUSEMOTION:
            // Motion matters only between a press and its release; hovering is not passed on.
            if (mouseDown_) input.Move(EventToCanvas(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            // A release whose press was cancelled by a loss of focus, or began outside the window,
            // is ignored, so the engine gets no Release without a Press.
            if (e.button.button == SDL_BUTTON_LEFT && mouseDown_) {
                mouseDown_ = false;
                input.Release(EventToCanvas(e.button.x, e.button.y));
            }
            break;
        case SDL_DROPFILE:
            if (e.drop.file) {
                // SDL allocated the string and leaves freeing it to the receiver, so it is copied
                // before the handlers run.
                const std::string path = e.drop.file;
                SDL_free(e.drop.file);
                if (!window_events_.Dropped(path) && onDropFile) onDropFile(path);
            }
            break;
        default: break;
    }
}

// Run calls this once, after the first step, which is drawn even with virtual time.
void AppShell::AfterFirstFrame() {
    firstShown_ = true;
    if (options_.reportFirstFrame) {
        std::fputs("first-frame\n", stdout);
        // Output to a pipe is buffered, so without the flush a program waiting for this line could
        // miss it until exit.
        std::fflush(stdout);
    }
    if (options_.headless) return;
    // Left until the window is up: neither is needed for the first picture.
    if (SDL_Surface* icon = render_->Sprites().Pixels("icon/game")) {
        // SDL makes its own copy of the icon, so the surface can be freed straight away.
        SDL_SetWindowIcon(window_, icon);
        SDL_FreeSurface(icon);
    }
    sound_->OpenDevice();
}

// No log asked for counts as success. An existing file is emptied; one that cannot be opened makes
// Run return 1 before the first frame.
bool AppShell::OpenFrameLog() {
    if (!options_.frameLog) return true;
    frameLog_ = std::fopen(options_.frameLog->c_str(), "w");
    if (!frameLog_) {
        Log::Error("cannot write the frame log " + *options_.frameLog + ": " + std::strerror(errno));
        return false;
    }
    std::fputs("# game_s draw_ms frame_ms\n", frameLog_);
    return true;
}

// The next real-time frame's wait: to the deadline while anything moves, otherwise a
// rest until the next scheduled work (the shell's own screenshots and quit included).
PaceDecision AppShell::Pace(Micros frameStart, Micros now, bool warming) const {
    PaceInput in;
    in.frameStart = frameStart;
    in.now = now;
    in.vsyncClaimed = vsync_;
    const NextWork next = engine_->Next();
    // Warming and a per-frame callback both need frames to keep coming, even when nothing in the
    // game moves.
    in.busy = next.busy || warming || static_cast<bool>(onFrame);
    // Held in engine time until the last step: with the engine clock at 10.0 s and the wall clock
    // at 500.0 s, work due at 10.4 s becomes a wall time of 500.4 s.
    std::optional<Micros> at = next.at;
    auto also = [&at](Micros when) {
        if (!at || when < *at) at = when;
    };
    // The list is sorted, so the next screenshot is also the earliest one left.
    const auto& shots = options_.screenshots;
    if (nextShot_ < shots.size()) also(SecondsToMicros(shots[nextShot_].at));
    if (options_.quitAt) also(SecondsToMicros(*options_.quitAt));
    if (windowSettlesAt_) also(*windowSettlesAt_);
    // Engine real-clock times to wall times: the engine's clock stands at this frame's end.
    if (at) in.nextWork = now + (*at - engine_->RealClock().Now());
    return PaceFrame(in);
}

void AppShell::Rest(Micros wait) {
    if (window_) {
        // SDL waits in whole milliseconds, so the time is rounded up, 1,500 microseconds to 2 ms,
        // and is at least 1; rounding down would wake too early. The null pointer leaves the event
        // queued for Run to poll.
        SDL_WaitEventTimeout(nullptr, int(std::max<Micros>(1, (wait + 999) / 1000)));
        return;
    }
    // The dummy video driver has no event wait of its own (SDL would poll every
    // millisecond): sleep in short pieces and look for a quit between them.
    SteadyClock wall;
    // The end is fixed once and the remainder measured from the clock, so oversleeping in one
    // piece shortens the next instead of adding up.
    const Micros end = wall.Now() + wait;
    for (Micros left = wait; left > 0; left = end - wall.Now()) {
        std::this_thread::sleep_for(std::chrono::microseconds(std::min<Micros>(left, 50'000)));
        SDL_PumpEvents();
        if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return;
    }
}

int AppShell::Run() {
    if (!render_) {
        Log::Error("the shell was not started");
        return 1;
    }
    if (!OpenFrameLog()) return 1;
    SteadyClock wall;
    // A very small --frame-step could come to 0 microseconds; the minimum of 1 keeps virtual time
    // moving, so that --quit-at is reached.
    const Micros step = std::max<Micros>(1, SecondsToMicros(options_.frameStep));
    Micros last = wall.Now();
    // True while sprites remain to be drawn ahead of need. A plain headless run skips this work
    // altogether.
    bool warming = !options_.headless || options_.drawFrames;
    bool rested = false;
    if (!options_.virtualTime) {
        engine_->TrackLook(true);
        engine_->SetWallClockPaced(true);
    }
    while (!quit_) {
        const Micros frameStart = wall.Now();
        SDL_Event e;
        while (SDL_PollEvent(&e)) HandleEvent(e);
        // A signal only leaves a mark for this poll, so the run ends through the normal path with
        // the window state saved and onQuit called.
        if (QuitRequested()) RequestQuit(0);
        if (quit_) break;
        if (windowSettlesAt_ && engine_->RealClock().Now() >= *windowSettlesAt_) SettleWindow();
        if (paused_) {
            // Minimised: like a phone app in the background, the game does not run.
            SDL_WaitEventTimeout(nullptr, 100);
            // Moves the reference time along, so the pause is not counted as one long frame on
            // return.
            last = wall.Now();
            continue;
        }
        Micros dt = step;
        if (!options_.virtualTime) {
            // A 2 s gap after a busy frame gives a dt of 100,000, while after a rest it gives the
            // full 2,000,000. The reference time moves on in both cases, so whatever was cut off
            // is dropped, not made up later.
            const Micros now = wall.Now();
            // After a rest nothing moved, so the whole wait counts (timers fall due on
            // time); after a busy frame a stall is cut short rather than replayed.
            dt = rested ? std::max<Micros>(0, now - last) : std::clamp<Micros>(now - last, 0, kLongestFrame);
            last = now;
        }
        // Where the clock will stand once this step is done. Whatever is due by then belongs to
        // this frame, so it is decided before stepping.
        const Micros after = engine_->RealClock().Now() + dt;
        const auto& shots = options_.screenshots;
        const bool shotDue = nextShot_ < shots.size() && SecondsToMicros(shots[nextShot_].at) <= after;
        // With virtual time most frames need no picture. The first is drawn anyway, since
        // AfterFirstFrame reports it as shown.
        sink_->draw = !options_.virtualTime || options_.drawFrames || !firstShown_ || shotDue;
        // Delivered before the step, so the frame that reaches the time already reacts: with the
        // clock at 0.99 s and a step of 1/60 s, a press for 1.0 s goes in now. Back presses come
        // before keys due in the same frame.
        while (nextBack_ < options_.backAt.size() && SecondsToMicros(options_.backAt[nextBack_]) <= after) {
            engine_->Input().Back();
            ++nextBack_;
        }
        while (nextKey_ < options_.keyAt.size() && SecondsToMicros(options_.keyAt[nextKey_].first) <= after)
            engine_->Input().KeyDown(options_.keyAt[nextKey_++].second);
        // The engine reaches Sink::Draw from its step, so the draw flag above has to be set by
        // now.
        engine_->Step(dt);
        ++frames_;
        if (onFrame) onFrame();
        if (!firstShown_) AfterFirstFrame();
        if (frameLog_)
            std::fprintf(frameLog_, "%.3f %.3f %.3f\n", MicrosToSeconds(engine_->GameClock().Now()),
                         double(sink_->drawMicros) / 1000.0, double(wall.Now() - frameStart) / 1000.0);
        // Tested after the step, so a screenshot due at the quit time is still taken by this
        // frame.
        if (options_.quitAt && engine_->RealClock().Now() >= SecondsToMicros(*options_.quitAt)) RequestQuit(0);
        // A window draws the catalogue ahead of need; --draw-frames does the same, so its
        // caches hold what a window's would.
        if (options_.virtualTime && !quit_ && warming && options_.drawFrames)
            warming = render_->Sprites().Prewarm(kPrewarmBudget);
        // Virtual time goes straight to the next frame, and a run that is ending neither warms nor
        // waits.
        if (options_.virtualTime || quit_) continue;
        // Done before Pace reads the clock, so the time spent here comes out of the frame's wait
        // instead of lengthening the frame.
        if (warming) warming = render_->Sprites().Prewarm(kPrewarmBudget);
        const PaceDecision pace = Pace(frameStart, wall.Now(), warming);
        // Kept for the next pass, where it decides whether the elapsed time is counted in full or
        // cut short.
        rested = pace.rest;
        if (pace.rest) {
            Rest(pace.wait);
        } else if (pace.wait > 0) {
            std::this_thread::sleep_for(std::chrono::microseconds(pace.wait));
        }
    }
    // Only a warning: the exit code stays what the quit request set.
    if (nextShot_ < options_.screenshots.size())
        Log::Warning("quit before " + std::to_string(options_.screenshots.size() - nextShot_) +
                     " screenshot(s) were due; the first was " + options_.screenshots[nextShot_].path);
    SettleWindow();
    // Runs while the engine, sound and renderer still exist, since they are torn down only in the
    // destructor.
    if (onQuit) onQuit();
    if (options_.reportCaches) {
        RenderContext& r = *render_;
        std::printf("caches: texts %zu, sprites %zu, turned copies %zu, fonts %zu\n", r.Texts().Size(),
                    r.Sprites().Size(), r.Nodes().CachedCopies(), r.Fonts().Size());
        std::fflush(stdout);
    }
    return exitCode_;
}

}  // namespace spades
