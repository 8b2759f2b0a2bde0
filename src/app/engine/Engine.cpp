/*
 * Advances the node tree one frame at a time: input first, then the clocks, scheduled work,
 * drawing, and last the clean-up and scene changes. Scheduled work therefore sees the input and
 * time of its own frame, and the sink draws what that work produced. A scaled game clock runs
 * beside an unscaled real one, and Next converts game deadlines to real time so that a loop can
 * rest between frames. RunUntil and RunFor are loops over Step.
 */
#include "app/engine/Engine.h"

#include <algorithm>
#include <cmath>

#include "app/engine/Look.h"
#include "core/Log.h"

namespace spades {

namespace {
Engine* g_engine = nullptr;
}

Engine::Engine()
    : scheduler_(gameClock_, realClock_),
      root_("Canvas"),
      sceneLayer_(nullptr),
      persistentLayer_(nullptr),
      engineNode_(nullptr),
      input_(root_, realClock_) {
    previous_ = g_engine;
    g_engine = this;
    scheduler_.MakeCurrent();
    root_.size = kCanvasSize;
    root_.canvasRoot_ = true;
    sceneLayer_ = &root_.Add<Node>("Scenes");
    sceneLayer_->fillParent = true;
    persistentLayer_ = &root_.Add<Node>("Persistent");
    persistentLayer_->fillParent = true;
    engineNode_ = &root_.Add<Node>("Engine");
    scenes_ = std::make_unique<SceneManager>(*sceneLayer_, *persistentLayer_);
    input_.SetReach([this](const Node& node) { return modals_.Reaches(node); });
}

Engine::~Engine() {
    // Shutdown runs while both layers still exist, and the manager goes before the nodes it was
    // built on.
    scenes_->Shutdown();
    scenes_.reset();
    root_.DestroyChildren();
    if (g_engine == this) g_engine = previous_;
}

Engine* Engine::Current() { return g_engine; }

// A NaN or infinite scale becomes 1 and a negative one 0, which holds game time still.
void Engine::SetTimeScale(double scale) { timeScale_ = std::isfinite(scale) ? std::max(0.0, scale) : 1.0; }

void Engine::Step(Micros frameDelta) {
    if (inStep_) {
        Log::Error("Engine::Step called from inside a frame");
        return;
    }
    inStep_ = true;
    struct ClearOnExit {
        bool& flag;
        ~ClearOnExit() { flag = false; }
    } clear{inStep_};
    frameDelta = std::max<Micros>(0, frameDelta);
    ++frameCount_;
    scenes_->SetInFrame(true);
    scenes_->StartPending();
    input_.Deliver();
    if (input_.BackPressedThisFrame()) modals_.Back();
    const auto& keys = input_.KeysThisFrame();
    if (std::any_of(keys.begin(), keys.end(), [](const KeyPress& k) { return k.key == Key::Enter; }) && modals_.Enter())
        input_.ConsumeKey(Key::Enter);

    realDelta_ = frameDelta;
    realClock_.Advance(frameDelta);
    // Keep the fraction a scaled step loses so game time does not drift.
    const double scaled = static_cast<double>(frameDelta) * timeScale_ + gameRemainder_;
    // At scale 0.5 a frame of 16667 gives 8333.5: 8333 is used now and 0.5 carried, so the next
    // such frame gets 8334.
    gameDelta_ = static_cast<Micros>(std::floor(scaled));
    gameRemainder_ = scaled - static_cast<double>(gameDelta_);
    gameClock_.Advance(gameDelta_);

    scheduler_.Update();
    modals_.Update();
    if (sink_) sink_->Draw(root_);
    scheduler_.RunEndOfFrame();
    scenes_->ApplyPending();
    scenes_->SetInFrame(false);
    if (trackLook_) {
        const uint64_t look = StillLookSignature(root_);
        lookChanged_ = look != look_;
        look_ = look;
    }
}

void Engine::TrackLook(bool on) {
    trackLook_ = on;
    lookChanged_ = true;
}

NextWork Engine::Next() const {
    NextWork next;
    // TrackLook sets lookChanged_, so at least one Step must pass before this can report rest.
    if (!trackLook_ || lookChanged_ || input_.IsDown() || !scenes_->PendingName().empty()) return next;
    const SchedulerDue due = scheduler_.NextDue();
    if (due.everyFrame) return next;
    next.busy = false;
    next.at = due.real;
    if (due.game && timeScale_ > 0) {
        // At scale 0.5, a wait of 1000 in game time is 2000 in real time; rounding up avoids
        // waking before the deadline. At scale 0 game deadlines are left out, since game time
        // stands still.
        const double wait = double(std::max<Micros>(0, *due.game - gameClock_.Now())) / timeScale_;
        const Micros at = realClock_.Now() + Micros(std::ceil(wait));
        if (!next.at || at < *next.at) next.at = at;
    }
    return next;
}

bool Engine::RunUntil(int maxSteps, const std::function<bool()>& done, Micros frameDelta) {
    for (int i = 0; i < maxSteps; ++i) {
        if (done()) return true;
        Step(frameDelta);
    }
    return done();
}

void Engine::RunFor(double seconds, Micros frameDelta) {
    const Micros end = realClock_.Now() + std::max<Micros>(0, SecondsToMicros(seconds));
    // A minimum of 1 keeps the clock moving towards end, and the last step is cut short to land
    // exactly on it.
    frameDelta = std::max<Micros>(1, frameDelta);
    while (realClock_.Now() < end) Step(std::min(frameDelta, end - realClock_.Now()));
}

TaskHandle Engine::AddPoller(std::function<void()> poll) {
    if (!poll) return TaskHandle();
    return engineNode_->EveryFrame([poll = std::move(poll)](float) { poll(); }, true);
}

}  // namespace spades
