#pragma once
// One scheduler per engine runs everything deferred, in this order each update:
// routines, delayed calls, tweens, then per-frame calls (pollers). Every task has an owner
// node; the node's destruction cancels the task without running any of its callbacks.
// Work created while an update runs waits for the next update.
// Nodes use Scheduler::Current(); the Engine makes its scheduler current.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/engine/Routine.h"
#include "app/engine/Task.h"
#include "app/engine/Time.h"

namespace spades {

class Node;

// When the scheduled work next needs an update: every frame (a tween running, a routine
// waiting for the next frame), at a time on either clock, or not before something else.
struct SchedulerDue {
    bool everyFrame = false;
    std::optional<Micros> game, real;
    void At(bool realtime, Micros when) {
        std::optional<Micros>& slot = realtime ? real : game;
        if (!slot || when < *slot) slot = when;
    }
};

class Scheduler {
public:
    Scheduler(const Clock& gameClock, const Clock& realClock);
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // The scheduler nodes schedule on; the newest live scheduler unless changed.
    static Scheduler* Current();
    void MakeCurrent();

    void Update();
    // EndOfFrame routines, then the nodes whose Destroy() was called.
    void RunEndOfFrame();

    Micros Now(bool realtime) const { return realtime ? real_.Now() : game_.Now(); }
    int64_t UpdateCount() const { return updateIndex_; }
    // Tasks not yet finished (tests and benchmarks).
    size_t RunningCount() const;
    // What the next update has to do, as of now. Per-frame calls are left out: whether
    // they change anything shows in the picture (see Engine::Next).
    SchedulerDue NextDue() const;

    // Node's scheduling methods forward here.
    TaskHandle StartRoutine(Node& owner, Routine routine);
    void StopRoutines(const Node& owner);
    TaskHandle Invoke(Node& owner, std::string name, Micros delay, std::function<void()> fn, bool realtime);
    TaskHandle InvokeRepeating(Node& owner, std::string name, Micros delay, Micros interval, std::function<void()> fn,
                               bool realtime, bool catchUp);
    void CancelInvoke(const Node& owner, std::string_view name);
    void CancelInvokes(const Node& owner);
    bool IsInvoking(const Node& owner, std::string_view name) const;
    bool IsInvoking(const Node& owner) const;
    TaskHandle EveryFrame(Node& owner, std::function<void(float dtSeconds)> fn, bool realtime);
    // Everything the node owns, without callbacks (destruction, Destroy()).
    void CancelOwner(const Node& owner);
    void QueueDestroy(Node& node);

    // Used by the task types (routines, tweens).
    enum class Phase { Routine = 0, Call, Tween, Frame };
    TaskHandle Register(Node& owner, std::shared_ptr<detail::Task> task, Phase phase);
    // Running tasks of the owner, in creation order.
    std::vector<std::shared_ptr<detail::Task>> TasksOf(const Node& owner) const;
    void CancelTask(detail::Task& task, bool runAbort);

private:
    using TaskList = std::vector<std::shared_ptr<detail::Task>>;
    void RunPhase(TaskList& list, uint64_t seqLimit);
    void Compact();
    bool Refuses(const Node& owner) const;

    const Clock& game_;
    const Clock& real_;
    TaskList lists_[4];
    std::unordered_map<const Node*, TaskList> owned_;
    std::vector<std::shared_ptr<Node*>> destroyQueue_;
    uint64_t nextSeq_ = 1;
    int64_t updateIndex_ = 0;
    int64_t endOfFrameIndex_ = 0;
    bool inUpdate_ = false;
    bool dying_ = false;
    Scheduler* previous_ = nullptr;

    friend class detail::RoutineTask;
};

}  // namespace spades
