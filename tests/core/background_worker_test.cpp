// The worker beside the frame loop: answers in order, a dropped answer, and a shutdown
// that drops what has not begun and waits for what has.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "core/BackgroundWorker.h"

namespace spades::test {
namespace {

TEST(BackgroundWorker, AnswersEachJobInTheOrderPosted) {
    BackgroundWorker worker;
    std::vector<int> order;  // only the worker's thread writes it until the last answer is read
    std::vector<std::future<int>> answers;
    for (int i = 0; i < 5; ++i)
        answers.push_back(worker.Submit([i, &order] {
            order.push_back(i);
            return i * i;
        }));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(answers[std::size_t(i)].get(), i * i);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(BackgroundWorker, IsReadyOnlyOnceTheAnswerIsIn) {
    BackgroundWorker worker;
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    std::future<int> answer = worker.Submit([opened] {
        opened.wait();
        return 7;
    });
    EXPECT_FALSE(IsReady(answer));
    EXPECT_FALSE(IsReady(std::future<int>()));  // no job at all
    gate.set_value();
    answer.wait();
    EXPECT_TRUE(IsReady(answer));
    EXPECT_EQ(answer.get(), 7);
}

// A poster that goes away drops its future; the job still runs on its own copies and its
// answer is thrown away with nobody waiting.
TEST(BackgroundWorker, ADroppedAnswerIsNeverWaitedFor) {
    BackgroundWorker worker;
    auto data = std::make_shared<std::vector<int>>(1000, 3);
    std::weak_ptr<std::vector<int>> watch = data;
    {
        std::future<int> dropped = worker.Submit([copy = data] { return int(copy->size()); });
    }
    data.reset();
    // A later job runs after the dropped one, which has let its copy go by then.
    EXPECT_TRUE(worker.Submit([] { return true; }).get());
    EXPECT_TRUE(watch.expired());
}

// Destroyed with one job running and two waiting: the waiting ones are dropped at once
// (their futures break), the running one ends and its answer is kept, and nothing hangs.
TEST(BackgroundWorker, ShutdownDropsWaitingJobsAndWaitsForTheRunningOne) {
    auto worker = std::make_unique<BackgroundWorker>();
    std::promise<void> started, gate;
    std::shared_future<void> opened = gate.get_future().share();
    std::future<int> running = worker->Submit([&started, opened] {
        started.set_value();
        opened.wait();
        return 1;
    });
    std::atomic<int> ranLater{0};
    std::future<int> waiting1 = worker->Submit([&ranLater] { return ++ranLater; });
    std::future<int> waiting2 = worker->Submit([&ranLater] { return ++ranLater; });
    started.get_future().wait();
    std::thread closer([&worker] { worker.reset(); });
    // The closer is inside the destructor, waiting for the running job: the others are gone.
    EXPECT_THROW(waiting1.get(), std::future_error);
    EXPECT_THROW(waiting2.get(), std::future_error);
    gate.set_value();
    closer.join();
    EXPECT_EQ(running.get(), 1);
    EXPECT_EQ(ranLater.load(), 0);
}

}  // namespace
}  // namespace spades::test
