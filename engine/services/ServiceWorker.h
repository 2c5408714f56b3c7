// The thread a stand-in service answers on: jobs run after a delay, in due
// order, away from the main thread, like the callbacks of a platform SDK.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace engine {

class ServiceWorker {
public:
    ServiceWorker();
    // Stops the thread; jobs not yet run are dropped.
    ~ServiceWorker();
    ServiceWorker(const ServiceWorker&) = delete;
    ServiceWorker& operator=(const ServiceWorker&) = delete;

    // Runs `job` on the worker once `delaySeconds` of real time have passed.
    void Schedule(double delaySeconds, std::function<void()> job);

    // Blocks until every job scheduled so far has run (tests use it to make
    // the hand-over to the main thread land in a known frame).
    void WaitIdle();

private:
    void Run();

    using Clock = std::chrono::steady_clock;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _idle;
    // Keyed by due time, then by order of scheduling.
    std::multimap<Clock::time_point, std::function<void()>> _jobs;
    bool _running = false;  // a job is being run now
    bool _stopping = false;
    std::thread _thread;
};

}  // namespace engine
