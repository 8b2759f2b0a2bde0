#pragma once
// One thread beside the frame loop for work a frame should not wait on (the expert robot's
// search). Jobs run one at a time, in the order posted. A job must own everything it reads:
// whoever posted it may be gone by the time it runs, and its answer is then dropped.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>

namespace spades {

class BackgroundWorker {
public:
    BackgroundWorker() = default;
    // Drops the jobs not yet begun and waits for the one running, so no job outlives the
    // worker; a job is one bounded computation, so that wait is short.
    ~BackgroundWorker();
    BackgroundWorker(const BackgroundWorker&) = delete;
    BackgroundWorker& operator=(const BackgroundWorker&) = delete;

    // The thread starts with the first job.
    void Post(std::function<void()> job);

    // Runs `work` on the worker; the future holds its answer. Dropping the future drops the
    // answer; a job dropped at shutdown leaves the future broken rather than waiting forever.
    template <class F>
    auto Submit(F&& work) -> std::future<std::invoke_result_t<std::decay_t<F>&>> {
        using Result = std::invoke_result_t<std::decay_t<F>&>;
        auto task = std::make_shared<std::packaged_task<Result()>>(std::forward<F>(work));
        std::future<Result> answer = task->get_future();
        Post([task] { (*task)(); });
        return answer;
    }

    // The process's worker: it lives until static destruction, after every scene that
    // posted to it, so a job still running when the game quits is waited for there.
    static BackgroundWorker& Shared();

private:
    void Run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::thread thread_;
};

// Whether a future's answer is in, without waiting.
template <class T>
bool IsReady(const std::future<T>& answer) {
    return answer.valid() && answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

}  // namespace spades
