// Work posted from other threads runs on the main thread, in order, during the frame.
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/frame.h"
#include "engine/services/MainThreadDispatcher.h"
#include "tests/support/ExpectError.h"

namespace {

using engine::MainThreadDispatcher;

// Posts jobs to MainThreadDispatcher and checks when, where and in what order they run. A worker
// thread may post, but a job runs when the main thread steps a frame after EnsureRunning, or calls
// RunPending directly, which returns how many jobs it ran. The queue is shared static state, so
// each test runs what it posted before it ends.
TEST(MainThreadDispatcher, JobsFromWorkersRunOnTheMainThreadInPostOrder) {
    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<int> order;
    bool allOnMain = true;
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i) {
            // The counter is captured by value because it has moved on by the time the job runs.
            MainThreadDispatcher::Post([&, i] {
                order.push_back(i);
                allOnMain = allOnMain && std::this_thread::get_id() == mainThread;
            });
        }
    });
    // Joining first means all three jobs are queued before the main thread looks.
    worker.join();
    EXPECT_TRUE(order.empty());  // nothing runs until the main thread asks
    MainThreadDispatcher::EnsureRunning();
    engine::Frame::Step(engine::Frame::HeadlessStepSeconds);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(allOnMain);
}

TEST(MainThreadDispatcher, AJobPostedByAJobWaitsForTheNextRun) {
    int runs = 0;
    MainThreadDispatcher::Post([&] {
        ++runs;
        MainThreadDispatcher::Post([&] { ++runs; });
    });
    // A run takes the jobs that were waiting when it began, so a job that keeps posting itself
    // cannot hold up a frame for ever.
    EXPECT_EQ(MainThreadDispatcher::RunPending(), 1u);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(MainThreadDispatcher::RunPending(), 1u);
    EXPECT_EQ(runs, 2);
}

TEST(MainThreadDispatcher, AThrowingJobIsLoggedAndTheRestStillRun) {
    testsupport::ExpectError failed("services: a main-thread callback threw: boom");
    engine::LogCapture log;
    bool laterRan = false;
    // The failing job is posted first, so the second one runs only if the queue carries on after
    // the exception.
    MainThreadDispatcher::Post([] { throw std::runtime_error("boom"); });
    MainThreadDispatcher::Post([&] { laterRan = true; });
    MainThreadDispatcher::RunPending();
    EXPECT_TRUE(laterRan);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "boom"), 1u);
}

}  // namespace
