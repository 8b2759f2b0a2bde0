#pragma once
// Routines are C++20 coroutines returning Routine, started on an owner node:
//
//   Routine Deal() { co_await WaitSeconds(1); ...; co_await NextFrame(); }
//   node.StartRoutine(Deal());
//
// Starting runs the body at once up to its first co_await (like a function call); every
// wait then resumes in a later scheduler update, never in the update it was awaited in.
// Awaitables (only inside a Routine):
//   WaitSeconds(s)          game time; resumes at the first update where elapsed >= s
//   WaitSecondsRealtime(s)  real time, same rule
//   NextFrame()             the next scheduler update
//   EndOfFrame()            after this frame's render step
//   co_await OtherRoutine() runs it as a child and continues when it ends
//   co_await handle         waits for any task (routine, tween, call) to end; yields true
//                           when it finished, false when it was cancelled
// Cancelling destroys the frame (locals' destructors run); children go with their parent.
// Keep coroutine lambdas capture-free: captures die with the lambda object, not the frame.
#include <coroutine>
#include <exception>
#include <utility>

#include "app/engine/Task.h"

namespace spades {

namespace detail {
class RoutineTask;
}

class [[nodiscard]] Routine {
public:
    struct promise_type {
        detail::RoutineTask* task = nullptr;
        std::coroutine_handle<> continuation;  // the parent when run as a child
        std::exception_ptr error;

        Routine get_return_object() noexcept {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            void await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : h_(std::exchange(other.h_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            h_ = std::exchange(other.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Valid() const { return static_cast<bool>(h_); }
    Handle Raw() const { return h_; }

    struct ChildAwaiter;
    ChildAwaiter operator co_await() && noexcept;

private:
    explicit Routine(Handle h) : h_(h) {}
    void Reset() {
        if (h_) {
            h_.destroy();
            h_ = {};
        }
    }
    Handle h_;
};

struct Routine::ChildAwaiter {
    Routine child;
    bool await_ready() const noexcept { return !child.h_; }
    void await_suspend(Handle parent) noexcept;
    void await_resume();  // rethrows what the child threw
};
inline Routine::ChildAwaiter Routine::operator co_await() && noexcept { return ChildAwaiter{std::move(*this)}; }

namespace detail {
enum class WaitKind { None, GameTime, RealTime, NextFrame, EndOfFrame, Task };
void SuspendRoutine(Routine::Handle h, WaitKind kind, double seconds, std::shared_ptr<Task> target);
}  // namespace detail

struct WaitSeconds {
    explicit WaitSeconds(double s) : seconds(s) {}
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        detail::SuspendRoutine(h, detail::WaitKind::GameTime, seconds, nullptr);
    }
    void await_resume() const noexcept {}
};

struct WaitSecondsRealtime {
    explicit WaitSecondsRealtime(double s) : seconds(s) {}
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        detail::SuspendRoutine(h, detail::WaitKind::RealTime, seconds, nullptr);
    }
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::SuspendRoutine(h, detail::WaitKind::NextFrame, 0, nullptr); }
    void await_resume() const noexcept {}
};

struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::SuspendRoutine(h, detail::WaitKind::EndOfFrame, 0, nullptr); }
    void await_resume() const noexcept {}
};

struct TaskAwaiter {
    TaskHandle target;
    bool await_ready() const noexcept { return !target.IsRunning(); }
    void await_suspend(Routine::Handle h) const { detail::SuspendRoutine(h, detail::WaitKind::Task, 0, target.Get()); }
    bool await_resume() const noexcept { return target.IsDone(); }
};

inline TaskAwaiter operator co_await(TaskHandle handle) noexcept { return TaskAwaiter{std::move(handle)}; }

}  // namespace spades
