/*
 * Runs work owned by nodes: coroutines, delayed or repeating calls, and per-frame callbacks.
 * Register gives a task a sequence number and files it twice, in a list for its phase and under
 * its owner; Update ticks the phase lists, and the owner map serves cancellation. Routines also
 * resume in RunEndOfFrame, which then finishes queued node destruction. Cancelling changes a
 * task's state at once, while its list entry stays until Compact. Callbacks may start or cancel
 * work at almost any point, and much of the ordering here exists for that.
 */
#include "app/engine/Scheduler.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "app/engine/Node.h"
#include "app/engine/TaskDetail.h"
#include "core/Log.h"

namespace spades {

namespace {
// Schedulers nest: the constructor remembers the one it replaces and the destructor puts it back
// if this one is still current.
Scheduler* g_current = nullptr;

void LogCallbackError(const char* what, const std::exception* e) {
    Log::Error(std::string("Scheduled ") + what + " stopped by an exception: " + (e ? e->what() : "unknown"));
}
}  // namespace

namespace detail {

// Drives one chain of coroutines. top owns the outermost frame, and each child is owned by the
// awaiter inside its parent's frame; leaf is the innermost handle, the one to resume next.
class RoutineTask final : public Task {
public:
    RoutineTask() : Task(Scheduler::Phase::Routine) {}

    Routine top;
    std::coroutine_handle<> leaf;
    WaitKind wait = WaitKind::None;
    Micros wakeAt = 0;
    int64_t mark = 0;
    std::shared_ptr<Task> target;
    bool resumeAgain = false;

    // Comparing updateIndex_ with mark keeps a wait from ending in the update that made it:
    // WaitSeconds(0) awaited in update 7 resumes in update 8 at the earliest. End-of-frame waits
    // are answered by ReadyAtEndOfFrame instead.
    bool Ready() const {
        const Scheduler& s = *scheduler;
        switch (wait) {
            case WaitKind::GameTime: return s.updateIndex_ > mark && s.game_.Now() >= wakeAt;
            case WaitKind::RealTime: return s.updateIndex_ > mark && s.real_.Now() >= wakeAt;
            case WaitKind::NextFrame: return s.updateIndex_ > mark;
            case WaitKind::Task: return s.updateIndex_ > mark && (!target || target->state != TaskState::Running);
            case WaitKind::EndOfFrame:
            case WaitKind::None: return false;
        }
        return false;
    }
    void Suspend(std::coroutine_handle<> h, WaitKind kind, double seconds, std::shared_ptr<Task> awaited) {
        const Scheduler& s = *scheduler;
        leaf = h;
        wait = kind;
        target = std::move(awaited);
        // The two counters advance separately, so the mark must come from the one its readiness
        // test reads.
        mark = kind == WaitKind::EndOfFrame ? s.endOfFrameIndex_ : s.updateIndex_;
        // Negative waits count as zero. At 2,000,000 microseconds, a wait of 1.5 seconds wakes at
        // 3,500,000.
        wakeAt = s.Now(kind == WaitKind::RealTime) + std::max<Micros>(0, SecondsToMicros(seconds));
    }
    bool ReadyAtEndOfFrame() const { return wait == WaitKind::EndOfFrame && scheduler->endOfFrameIndex_ > mark; }
    void NoteDue(SchedulerDue& due) const override {
        switch (wait) {
            case WaitKind::GameTime: due.At(false, wakeAt); break;
            case WaitKind::RealTime: due.At(true, wakeAt); break;
            case WaitKind::Task:
                // A running target has its own due time; a finished one wakes this next update.
                if (!target || target->state != TaskState::Running) due.everyFrame = true;
                break;
            case WaitKind::EndOfFrame:
                // Runs at the end of whichever frame comes next; what it looks at happens
                // in frames, so it asks for none of its own (a per-frame check of flags).
                break;
            case WaitKind::NextFrame:
            case WaitKind::None: due.everyFrame = true; break;
        }
    }

    // A loop rather than nested resumes: when a child starts or ends, Continue stores the next
    // handle, the running coroutine suspends back to here, and the next pass resumes that handle.
    // Cancellation during a pass ends the loop.
    void ResumeNow() {
        ExecGuard guard(*this);
        // The old wait is cleared before resuming, because the body may record a new one before
        // resume() returns.
        wait = WaitKind::None;
        target.reset();
        do {
            resumeAgain = false;
            const std::coroutine_handle<> h = std::exchange(leaf, {});
            if (!h) break;
            h.resume();
        } while (resumeAgain && state == TaskState::Running);
    }
    // A child starts or a finished child hands back to its parent.
    void Continue(std::coroutine_handle<> next) {
        leaf = next;
        resumeAgain = true;
    }
    void Tick() override {
        if (Ready()) ResumeNow();
    }
    void DropPayload() override {
        // leaf points into a frame that top's destruction frees, so it is cleared first.
        leaf = {};
        target.reset();
        Routine dead = std::move(top);  // destroys the frames, children first
    }
    // Reached when the outermost routine ends. An exception is logged, and the task still finishes
    // as Done, not Cancelled.
    void Completed(const std::exception_ptr& error) {
        if (error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                LogCallbackError("routine", &e);
            } catch (...) {
                LogCallbackError("routine", nullptr);
            }
        }
        Finish(TaskState::Done);
    }
};

class CallTask final : public Task {
public:
    CallTask() : Task(Scheduler::Phase::Call) {}

    std::string name;
    std::function<void()> fn;
    Micros due = 0;
    Micros interval = 0;
    bool repeating = false, realtime = false, catchUp = false;

    void Tick() override {
        const Micros now = scheduler->Now(realtime);
        if (now < due) return;
        ExecGuard guard(*this);
        if (!repeating) {
            // Done before the call, so the callback may schedule the same name again.
            state = TaskState::Done;
            // Only flags the payload: dropping it here would empty fn before the call below.
            dropPending = true;
            fn();
            return;
        }
        do {
            fn();
            // The callback may have cancelled its own task, in which case no new due time is set.
            if (state != TaskState::Running) return;
            // A zero interval means one call per update.
            if (interval <= 0) {
                due = now;
                return;
            }
            due += interval;
        } while (catchUp && due <= now);
        // With due 100, interval 50 and now 230, one call moves due to 150 and this line moves it
        // to 250. With catchUp the loop calls three times, for 100, 150 and 200, and also ends at
        // 250.
        if (due <= now) due += interval * ((now - due) / interval + 1);  // stay on the grid
    }
    void DropPayload() override { fn = nullptr; }
    void NoteDue(SchedulerDue& d) const override { d.At(realtime, due); }
};

class FrameTask final : public Task {
public:
    FrameTask() : Task(Scheduler::Phase::Frame) {}

    std::function<void(float)> fn;
    bool realtime = false;
    Micros last = 0;

    // dt spans the time since the previous tick, or since registration for the first one.
    void Tick() override {
        const Micros now = scheduler->Now(realtime);
        const float dt = static_cast<float>(MicrosToSeconds(now - last));
        last = now;
        ExecGuard guard(*this);
        fn(dt);
    }
    void DropPayload() override { fn = nullptr; }
    // Reports no due time, so a per-frame callback does not by itself ask for a frame.
    void NoteDue(SchedulerDue&) const override {}
};

void SuspendRoutine(Routine::Handle h, WaitKind kind, double seconds, std::shared_ptr<Task> target) {
    RoutineTask* task = h.promise().task;
    if (!task) {
        // The coroutine stays suspended, since no task holds its handle to resume it.
        Log::Error("A routine awaited outside the scheduler");
        return;
    }
    task->Suspend(h, kind, seconds, std::move(target));
}

}  // namespace detail

// --- Routine pieces that need the task type

// Passing control between parent and child goes back through the task's loop instead
// of symmetric transfer, which g++ does not turn into a tail call without optimisation:
// a long run of children that finish at once would otherwise overflow the stack.
void Routine::promise_type::FinalAwaiter::await_suspend(std::coroutine_handle<promise_type> h) noexcept {
    promise_type& p = h.promise();
    if (!p.task) return;
    // A child's exception is not logged here; it stays in the child's promise until the parent's
    // await_resume rethrows it.
    if (p.continuation) {
        p.task->Continue(p.continuation);
    } else {
        p.task->Completed(p.error);
    }
}

void Routine::ChildAwaiter::await_suspend(Handle parent) noexcept {
    promise_type& p = child.h_.promise();
    // The child shares its parent's task, so a wait made at any depth suspends the whole chain and
    // cancelling that task ends all of it.
    p.task = parent.promise().task;
    p.continuation = parent;
    if (p.task) p.task->Continue(child.h_);
}

void Routine::ChildAwaiter::await_resume() {
    if (child.h_ && child.h_.promise().error) std::rethrow_exception(child.h_.promise().error);
}

// --- TaskHandle

void TaskHandle::Cancel() const {
    // Passing true runs the task's Aborted() hook; cancelling through the owner or the scheduler's
    // destructor passes false and skips it.
    if (task_ && task_->state == TaskState::Running && task_->scheduler) task_->scheduler->CancelTask(*task_, true);
}

// An empty handle reads as Cancelled.
TaskState TaskHandle::State() const { return task_ ? task_->state : TaskState::Cancelled; }

// --- Scheduler

Scheduler::Scheduler(const Clock& gameClock, const Clock& realClock) : game_(gameClock), real_(realClock) {
    previous_ = g_current;
    g_current = this;
}

Scheduler::~Scheduler() {
    // Set first so that destructors run by the cancellations below cannot register new work; the
    // map is moved out because they may also call back into this scheduler.
    dying_ = true;
    for (auto& [node, tasks] : owned_) const_cast<Node*>(node)->scheduler_ = nullptr;
    auto owned = std::move(owned_);
    owned_.clear();
    for (auto& [node, tasks] : owned)
        for (auto& t : tasks) CancelTask(*t, false);
    for (auto& list : lists_) list.clear();
    if (g_current == this) g_current = previous_;
}

Scheduler* Scheduler::Current() { return g_current; }

void Scheduler::MakeCurrent() { g_current = this; }

size_t Scheduler::RunningCount() const {
    size_t n = 0;
    for (const auto& list : lists_)
        for (const auto& t : list) n += t->state == TaskState::Running;
    return n;
}

// A node's work stays on one scheduler, and a node queued for destruction accepts no more.
bool Scheduler::Refuses(const Node& owner) const {
    if (dying_) return true;
    if (owner.scheduler_ && owner.scheduler_ != this) {
        Log::Error("Node '" + owner.name + "' already has work on another scheduler");
        return true;
    }
    return owner.IsDestroyQueued();
}

SchedulerDue Scheduler::NextDue() const {
    SchedulerDue due;
    for (const auto& list : lists_)
        for (const auto& t : list)
            if (t->state == TaskState::Running) t->NoteDue(due);
    return due;
}

TaskHandle Scheduler::Register(Node& owner, std::shared_ptr<detail::Task> task, Phase phase) {
    if (Refuses(owner)) {
        // A refused task is ended and its payload released at once, so the caller gets a handle
        // that is not running.
        task->state = TaskState::Cancelled;
        task->DropPayload();
        return TaskHandle(std::move(task));
    }
    task->seq = nextSeq_++;
    task->owner = &owner;
    task->scheduler = this;
    owner.scheduler_ = this;
    lists_[static_cast<int>(phase)].push_back(task);
    auto& mine = owned_[&owner];
    // Compact does not touch the owner map, so ended tasks are pruned here whenever the owner
    // registers another.
    std::erase_if(mine, [](const auto& t) { return t->state != TaskState::Running; });
    mine.push_back(task);
    return TaskHandle(std::move(task));
}

// Returns a copy that shares ownership, so callers can cancel while iterating even if that changes
// the owner map.
std::vector<std::shared_ptr<detail::Task>> Scheduler::TasksOf(const Node& owner) const {
    std::vector<std::shared_ptr<detail::Task>> out;
    auto it = owned_.find(&owner);
    if (it == owned_.end()) return out;
    for (const auto& t : it->second)
        if (t->state == TaskState::Running) out.push_back(t);
    return out;
}

void Scheduler::CancelTask(detail::Task& task, bool runAbort) {
    if (task.state != TaskState::Running) return;
    // The state changes before any hook or destructor runs, so a nested cancel of the same task
    // returns at the test above.
    task.state = TaskState::Cancelled;
    if (runAbort) {
        detail::ExecGuard guard(task);
        task.dropPending = true;
        try {
            task.Aborted();
        } catch (const std::exception& e) {
            LogCallbackError("abort", &e);
        }
        return;
    }
    task.DropSoon();
}

void Scheduler::CancelOwner(const Node& owner) {
    auto it = owned_.find(&owner);
    if (it == owned_.end()) return;
    // The list leaves the map before cancelling, because destructors run by a cancellation may
    // reach owned_ again.
    auto tasks = std::move(it->second);
    owned_.erase(it);
    for (auto& t : tasks) CancelTask(*t, false);
}

TaskHandle Scheduler::StartRoutine(Node& owner, Routine routine) {
    if (!routine.Valid()) return TaskHandle();
    auto task = std::make_shared<detail::RoutineTask>();
    Routine::Handle h = routine.Raw();
    task->top = std::move(routine);
    TaskHandle handle = Register(owner, task, Phase::Routine);
    // On refusal Register has already destroyed the coroutine frame, so h must not be used past
    // this point.
    if (!handle.IsRunning()) return handle;
    h.promise().task = task.get();
    task->leaf = h;
    // Runs to its first co_await now, like a function call.
    task->ResumeNow();
    return handle;
}

void Scheduler::StopRoutines(const Node& owner) {
    for (auto& t : TasksOf(owner))
        if (t->phase == Phase::Routine) CancelTask(*t, false);
}

TaskHandle Scheduler::Invoke(Node& owner, std::string name, Micros delay, std::function<void()> fn, bool realtime) {
    // The negative interval marks a call that runs once.
    return InvokeRepeating(owner, std::move(name), delay, -1, std::move(fn), realtime, false);
}

TaskHandle Scheduler::InvokeRepeating(Node& owner, std::string name, Micros delay, Micros interval,
                                      std::function<void()> fn, bool realtime, bool catchUp) {
    if (!fn) return TaskHandle();
    // A named call replaces the owner's running call of that name; unnamed calls pile up. An empty
    // fn returns earlier and leaves the existing call alone.
    if (!name.empty()) CancelInvoke(owner, name);
    auto task = std::make_shared<detail::CallTask>();
    task->name = std::move(name);
    task->fn = std::move(fn);
    task->realtime = realtime;
    task->due = Now(realtime) + std::max<Micros>(0, delay);
    // Below zero runs once, zero repeats at each update, and a positive interval repeats on a time
    // grid.
    task->repeating = interval >= 0;
    task->interval = std::max<Micros>(0, interval);
    task->catchUp = catchUp && interval > 0;
    return Register(owner, task, Phase::Call);
}

void Scheduler::CancelInvoke(const Node& owner, std::string_view name) {
    for (auto& t : TasksOf(owner))
        if (t->phase == Phase::Call && static_cast<detail::CallTask&>(*t).name == name) CancelTask(*t, false);
}

void Scheduler::CancelInvokes(const Node& owner) {
    for (auto& t : TasksOf(owner))
        if (t->phase == Phase::Call) CancelTask(*t, false);
}

bool Scheduler::IsInvoking(const Node& owner, std::string_view name) const {
    for (auto& t : TasksOf(owner))
        if (t->phase == Phase::Call && static_cast<detail::CallTask&>(*t).name == name) return true;
    return false;
}

bool Scheduler::IsInvoking(const Node& owner) const {
    for (auto& t : TasksOf(owner))
        if (t->phase == Phase::Call) return true;
    return false;
}

TaskHandle Scheduler::EveryFrame(Node& owner, std::function<void(float)> fn, bool realtime) {
    if (!fn) return TaskHandle();
    auto task = std::make_shared<detail::FrameTask>();
    task->fn = std::move(fn);
    task->realtime = realtime;
    task->last = Now(realtime);
    return Register(owner, task, Phase::Frame);
}

// Stores the node's alive cell rather than its address, so a node deleted before the end of the
// frame is seen as null and skipped.
void Scheduler::QueueDestroy(Node& node) { destroyQueue_.push_back(node.AliveCell()); }

void Scheduler::RunPhase(TaskList& list, uint64_t seqLimit) {
    // Index loop: callbacks may append to the list; new tasks wait for the next update.
    for (size_t i = 0; i < list.size(); ++i) {
        // Holding a shared pointer keeps the task alive through its own tick and is unaffected if
        // the list reallocates.
        std::shared_ptr<detail::Task> t = list[i];
        if (t->seq >= seqLimit || t->state != TaskState::Running) continue;
        try {
            t->Tick();
        } catch (const std::exception& e) {
            LogCallbackError("call", &e);
            // A task that threw is cancelled so it does not run again, and the rest of the phase
            // carries on.
            CancelTask(*t, false);
        } catch (...) {
            LogCallbackError("call", nullptr);
            CancelTask(*t, false);
        }
    }
}

void Scheduler::Update() {
    if (inUpdate_) {
        Log::Error("Scheduler::Update called from inside an update");
        return;
    }
    inUpdate_ = true;
    ++updateIndex_;
    // Taken once for all phases: if nextSeq_ is 12, a call registered by a routine in this update
    // gets 12 and is skipped even though its own phase may still be to come.
    const uint64_t limit = nextSeq_;
    for (auto& list : lists_) RunPhase(list, limit);
    inUpdate_ = false;
    // Erasing waits until the phases are over, since RunPhase walks the lists by index.
    Compact();
}

void Scheduler::RunEndOfFrame() {
    // Advanced before the pass: a wait marked 4 is ready once the index is 5, while one made
    // during this pass is marked 5 and waits for the next.
    ++endOfFrameIndex_;
    auto& routines = lists_[static_cast<int>(Phase::Routine)];
    for (size_t i = 0; i < routines.size(); ++i) {
        std::shared_ptr<detail::Task> t = routines[i];
        auto& r = static_cast<detail::RoutineTask&>(*t);
        if (r.state == TaskState::Running && r.ReadyAtEndOfFrame()) r.ResumeNow();
    }
    // Indexed so that nodes queued by FinishDestroy are handled in this same pass; destruction
    // follows the routines, which can still use those nodes.
    for (size_t i = 0; i < destroyQueue_.size(); ++i) {
        std::shared_ptr<Node*> cell = destroyQueue_[i];
        if (*cell) (*cell)->FinishDestroy();
    }
    destroyQueue_.clear();
    Compact();
}

void Scheduler::Compact() {
    for (auto& list : lists_) std::erase_if(list, [](const auto& t) { return t->state != TaskState::Running; });
}

}  // namespace spades
