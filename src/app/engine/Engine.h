#pragma once
// The frame loop. Step(dt):
//   Start() of new scene objects -> deliver queued pointer events -> advance the clocks
//   -> scheduler update (routines, delayed calls, tweens, per-frame pollers)
//   -> render hook -> end of frame (EndOfFrame routines, Destroy()ed nodes, scene switch).
// Game time advances by dt * TimeScale(), real time by dt.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "app/engine/Modals.h"
#include "app/engine/Node.h"
#include "app/engine/Pointer.h"
#include "app/engine/Scene.h"
#include "app/engine/Scheduler.h"
#include "app/engine/Time.h"

namespace spades {

// The renderer plugs in here; tests run without one.
class FrameSink {
public:
    virtual ~FrameSink() = default;
    virtual void Draw(const Node& root) = 0;
};

// What a real-time loop may do after a frame: draw the next one at its deadline (busy),
// or rest until an event or until `at` on the real clock (nullopt: nothing scheduled).
struct NextWork {
    bool busy = true;
    std::optional<Micros> at;
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The newest live engine.
    static Engine* Current();

    void Step(Micros frameDelta = kFrameMicros);
    // Steps until done() is true (checked before every step); false after maxSteps without it.
    bool RunUntil(int maxSteps, const std::function<bool()>& done, Micros frameDelta = kFrameMicros);
    void RunFor(double seconds, Micros frameDelta = kFrameMicros);

    // The canvas (1280x720); its children are the scene layer and, on top, the persistent layer.
    Node& Root() { return root_; }
    const Node& Root() const { return root_; }
    Node& SceneLayer() { return *sceneLayer_; }
    Node& PersistentLayer() { return *persistentLayer_; }

    Scheduler& Sched() { return scheduler_; }
    PointerInput& Input() { return input_; }
    SceneManager& Scenes() { return *scenes_; }
    // The popups up and waiting; the back key goes to the topmost.
    ModalStack& Modals() { return modals_; }

    const Clock& GameClock() const { return gameClock_; }
    const Clock& RealClock() const { return realClock_; }
    Micros GameDelta() const { return gameDelta_; }
    Micros RealDelta() const { return realDelta_; }
    void SetTimeScale(double scale);
    double TimeScale() const { return timeScale_; }

    void SetFrameSink(FrameSink* sink) { sink_ = sink; }
    int64_t FrameCount() const { return frameCount_; }

    // A per-frame call owned by the engine itself (web transfers and the like).
    TaskHandle AddPoller(std::function<void()> poll);

    // With tracking on, every Step notes whether the tree's look changed (Look.h), so
    // Next can tell a settled screen from a moving one. Off by default (tests, virtual time).
    void TrackLook(bool on);
    // Busy while anything moves: a tween, a routine waiting for the next frame, a
    // pointer held, a scene switch queued, or a picture that changed in the last frame.
    // Otherwise the time of the next delayed call or timed wait, on the real clock.
    NextWork Next() const;

    // On when the loop's clock follows the wall clock (a window, or headless in real time):
    // work done beside the loop is then looked for frame by frame. Off (tests, virtual time)
    // a frame waits for it, so no clock reading ever depends on the machine's speed.
    void SetWallClockPaced(bool on) { wallClockPaced_ = on; }
    bool WallClockPaced() const { return wallClockPaced_; }

private:
    ManualClock gameClock_;
    ManualClock realClock_;
    Scheduler scheduler_;
    Node root_;
    Node* sceneLayer_;
    Node* persistentLayer_;
    Node* engineNode_;
    PointerInput input_;
    ModalStack modals_;
    std::unique_ptr<SceneManager> scenes_;
    FrameSink* sink_ = nullptr;
    double timeScale_ = 1.0;
    double gameRemainder_ = 0;
    Micros gameDelta_ = 0, realDelta_ = 0;
    int64_t frameCount_ = 0;
    bool inStep_ = false;
    bool trackLook_ = false;
    bool wallClockPaced_ = false;
    bool lookChanged_ = true;
    uint64_t look_ = 0;
    Engine* previous_ = nullptr;
};

}  // namespace spades
