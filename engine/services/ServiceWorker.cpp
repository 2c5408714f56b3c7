// One thread per stand-in service, running its answers when they fall due.
#include "engine/services/ServiceWorker.h"

#include <algorithm>
#include <utility>

namespace engine {

// Runs delayed jobs one at a time on a single thread that sleeps until the earliest due time.
// Schedule, WaitIdle and the destructor share the queue and flags with Run under _mutex. The class
// declares _thread last, so the mutex, conditions and flags exist before Run starts.
ServiceWorker::ServiceWorker() : _thread([this] { Run(); }) {}

ServiceWorker::~ServiceWorker() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _wake.notify_all();
    _thread.join();
}

void ServiceWorker::Schedule(double delaySeconds, std::function<void()> job) {
    const auto due = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                        std::chrono::duration<double>(std::max(0.0, delaySeconds)));
    {
        std::lock_guard lock(_mutex);
        _jobs.emplace(due, std::move(job));
    }
    _wake.notify_all();
}

void ServiceWorker::WaitIdle() {
    std::unique_lock lock(_mutex);
    _idle.wait(lock, [&] { return _stopping || (!_running && _jobs.empty()); });
}

void ServiceWorker::Run() {
    std::unique_lock lock(_mutex);
    while (!_stopping) {
        if (_jobs.empty()) {
            _idle.notify_all();
            _wake.wait(lock);
            continue;
        }
        const auto due = _jobs.begin()->first;
        if (due > Clock::now()) {
            _idle.notify_all();
            // Schedule's notify cuts this sleep short, so a new job that is due earlier is seen on
            // the next pass.
            _wake.wait_until(lock, due);
            continue;
        }
        auto job = std::move(_jobs.begin()->second);
        _jobs.erase(_jobs.begin());
        _running = true;
        // Unlocked so a job may itself call Schedule; _running keeps WaitIdle blocked though the
        // queue may be empty.
        lock.unlock();
        job();
        lock.lock();
        _running = false;
    }
    _idle.notify_all();
}

}  // namespace engine
