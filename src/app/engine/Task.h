#pragma once
// Handle to anything the scheduler runs: a routine, a delayed call, a tween, a per-frame call.
#include <memory>

namespace spades {

enum class TaskState { Running, Done, Cancelled };

namespace detail {
class Task;
}

class TaskHandle {
public:
    TaskHandle() = default;
    explicit TaskHandle(std::shared_ptr<detail::Task> task) : task_(std::move(task)) {}

    // Harmless when already finished or cancelled. A tween's OnAbort runs; a routine's
    // frame is destroyed at once, or at its next co_await when it is the one running.
    void Cancel() const;
    // An empty handle reads as Cancelled (nothing will run).
    TaskState State() const;
    bool IsRunning() const { return State() == TaskState::Running; }
    bool IsDone() const { return State() == TaskState::Done; }
    bool IsCancelled() const { return State() == TaskState::Cancelled; }
    bool Valid() const { return task_ != nullptr; }

    const std::shared_ptr<detail::Task>& Get() const { return task_; }

protected:
    std::shared_ptr<detail::Task> task_;
};

using RoutineHandle = TaskHandle;

}  // namespace spades
