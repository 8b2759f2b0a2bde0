#pragma once
// Internal to the engine: the task base the scheduler runs.
#include <cstdint>
#include <memory>

#include "app/engine/Scheduler.h"
#include "app/engine/Task.h"

namespace spades::detail {

class Task : public std::enable_shared_from_this<Task> {
public:
    explicit Task(Scheduler::Phase p) : phase(p) {}
    virtual ~Task() = default;

    TaskState state = TaskState::Running;
    Scheduler::Phase phase;
    uint64_t seq = 0;
    Node* owner = nullptr;
    Scheduler* scheduler = nullptr;
    // While a task's callback or frame runs, its payload must stay alive: dropping it is
    // put off until the outermost run returns.
    int executing = 0;
    bool dropPending = false;

    virtual void Tick() = 0;
    // Drops callbacks and coroutine frames (their destructors run here).
    virtual void DropPayload() = 0;
    // A tween's OnAbort.
    virtual void Aborted() {}
    // When this task next needs an update (tweens: every frame).
    virtual void NoteDue(SchedulerDue& due) const { due.everyFrame = true; }

    void Finish(TaskState end) {
        if (state != TaskState::Running) return;
        state = end;
        DropSoon();
    }
    void DropSoon() {
        if (executing > 0) {
            dropPending = true;
        } else {
            dropPending = false;
            DropPayload();
        }
    }
};

class ExecGuard {
public:
    explicit ExecGuard(Task& task) : task_(task.shared_from_this()) { ++task_->executing; }
    ~ExecGuard() {
        if (--task_->executing == 0 && task_->dropPending) {
            task_->dropPending = false;
            task_->DropPayload();
        }
    }
    ExecGuard(const ExecGuard&) = delete;
    ExecGuard& operator=(const ExecGuard&) = delete;

private:
    std::shared_ptr<Task> task_;
};

}  // namespace spades::detail
