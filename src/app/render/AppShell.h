#pragma once
// The `spades` program around the engine: command-line options, SDL start-up, the
// window (or the offscreen canvas when headless), input, the frame loop in real or
// virtual time, screenshots, and the platform's media services.
//
//   ShellOptions options;  std::string error;
//   if (!ParseShellOptions(argc, argv, options, error)) { ... exit 2 }
//   AppShell shell(options);
//   if (!shell.Init()) return 1;
//   shell.onQuit = [&] { /* save */ };
//   shell.GetEngine().Scenes().Register(...); shell.GetEngine().Scenes().LoadImmediately("Splash");
//   return shell.Run();
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/engine/Engine.h"
#include "app/engine/FramePacing.h"
#include "app/engine/Pointer.h"
#include "app/platform/Media.h"
#include "app/platform/PictureSources.h"
#include "app/render/WindowPlacement.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace spades {

class RenderContext;
class SdlSoundPlayer;
class SdlClipboard;
class SdlImageFiles;
class SdlVibrator;
class SdlControllerRumble;
class SpriteStore;

struct ScreenshotRequest {
    std::string path;
    double at = 0;  // seconds of the run's clock
};

// "left", "enter", "h", "ctrl+l", ...: a game key by name (--key-at); nothing for an unknown name.
std::optional<KeyPress> KeyFromName(std::string_view name);

struct ShellOptions {
    bool headless = false;
    bool virtualTime = false;
    double frameStep = 1.0 / 60;                 // seconds per frame with virtualTime
    std::vector<ScreenshotRequest> screenshots;  // in order of time
    std::optional<std::string> dataDir;
    std::optional<uint64_t> seed;
    std::optional<double> quitAt;
    std::vector<double> backAt;  // --back-at S: the back key pressed at these times, in order
    // --key-at S:KEY: a game key pressed at this time, in order of time.
    std::vector<std::pair<double, KeyPress>> keyAt;
    bool reportFirstFrame = false;        // prints "first-frame" on stdout once shown
    bool drawFrames = false;              // with virtualTime: draw every frame anyway, as a window would
    bool reportCaches = false;            // prints the renderer's cache sizes on stdout at quit
    std::optional<std::string> frameLog;  // one line per frame: game s, draw ms, frame ms
    bool help = false;
};

class CommandLine;

// False with a one-line message for a malformed option (missing or bad value, or one no
// option names). `moreOptions` adds the program's own options (the game's --table, ...) to
// the same command line.
bool ParseShellOptions(int argc, const char* const* argv, ShellOptions& out, std::string& error,
                       const std::function<void(CommandLine&)>& moreOptions = {});
std::string ShellUsage();
// A reason the game cannot start: "spades: <message>" on stderr and, with a desktop (not
// headless), in a message box, since a game started from a menu has no terminal.
void ReportStartupError(const ShellOptions& options, const std::string& message);

// Files dropped onto the window, from SDL's events.
class SdlWindowEvents final : public WindowEvents {
public:
    void SetDropHandler(std::function<void(const std::string& path)> onDrop) override { drop_ = std::move(onDrop); }
    // From the shell's event loop; false when nobody took the drop.
    bool Dropped(const std::string& path) const;

private:
    std::function<void(const std::string&)> drop_;
};

class AppShell {
public:
    explicit AppShell(ShellOptions options);
    ~AppShell();
    AppShell(const AppShell&) = delete;
    AppShell& operator=(const AppShell&) = delete;

    // Before Init: the window opens with the size, place and full-screen state kept in
    // this file, and keeps them there as they change. Headless runs neither read nor write it.
    void RememberWindowIn(std::string path) { windowFile_ = std::move(path); }

    // SDL, the window or offscreen canvas, fonts and art; seeds Random::Global() with
    // --seed. False (logged) when the video system cannot start.
    bool Init();

    Engine& GetEngine() { return *engine_; }
    const ShellOptions& Options() const { return options_; }
    SoundPlayer& Sound();
    Vibrator& GetVibrator();
    Rumble& GetRumble();
    Clipboard& GetClipboard();
    ImageFiles& Images();
    WindowEvents& Window() { return window_events_; }
    SpriteStore& Sprites();
    RenderContext& Render() { return *render_; }

    // The device's events. Back: Escape (also given to the engine's pointer input as
    // Back()). Pause / resume: the window minimised and restored. Quit: window closed,
    // SIGINT, SIGTERM, --quit-at or RequestQuit - called once, before Run returns.
    std::function<void()> onBack, onPause, onResume, onQuit;
    // After every frame's engine step (the autopilot looks at the settled frame).
    std::function<void()> onFrame;
    // A file dropped on the window (a picture for the profile).
    std::function<void(const std::string& path)> onDropFile;

    // Runs frames until a quit; returns the exit code.
    int Run();
    void RequestQuit(int exitCode = 0);

    // Logical canvas point from a window event already mapped by SDL's logical size.
    static Vec2 EventToCanvas(int logicalX, int logicalY);

private:
    class Sink;
    void HandleEvent(const SDL_Event& e);
    void AfterFirstFrame();
    bool OpenFrameLog();
    PaceDecision Pace(Micros frameStart, Micros now, bool warming) const;
    void Rest(Micros wait);
    void UpdateTextScale();
    WindowPlan PlanRememberedWindow();
    // A move, resize or toggle: looked at once the window has settled.
    void WindowChanged();
    void SettleWindow();

    ShellOptions options_;
    std::unique_ptr<Engine> engine_;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<RenderContext> render_;
    std::unique_ptr<Sink> sink_;
    std::unique_ptr<SdlSoundPlayer> sound_;
    std::unique_ptr<SdlClipboard> clipboard_;
    std::unique_ptr<SdlImageFiles> images_;
    std::unique_ptr<SdlVibrator> vibrator_;
    std::unique_ptr<SdlControllerRumble> rumble_;
    SdlWindowEvents window_events_;
    bool started_ = false;
    bool quit_ = false;
    int exitCode_ = 0;
    bool paused_ = false;
    bool mouseDown_ = false;
    bool vsync_ = false;
    bool firstShown_ = false;
    size_t nextShot_ = 0;
    size_t nextBack_ = 0;
    size_t nextKey_ = 0;
    int64_t frames_ = 0;
    std::FILE* frameLog_ = nullptr;
    std::string windowFile_;
    WindowState windowState_;
    std::string windowWritten_;              // the file's text as last read or written
    std::optional<Micros> windowSettlesAt_;  // real clock
};

}  // namespace spades
