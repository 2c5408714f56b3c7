// Hands work from service threads to the game's main thread: a worker posts a
// callback, and the main thread runs it during its next frame, as a real SDK's
// callbacks are moved onto the game's thread before they touch game state.
#pragma once

#include <cstddef>
#include <functional>

#include "engine/core/Behaviour.h"

namespace engine {

class MainThreadDispatcher : public Behaviour {
public:
    // Queues `job` for the main thread. Safe from any thread.
    static void Post(std::function<void()> job);

    // Runs the jobs queued before this call, in the order they were posted; a
    // job posted meanwhile waits for the next call. An exception escaping a job
    // is logged and the rest still run. Main thread only. Returns the count run.
    static std::size_t RunPending();
    [[nodiscard]] static std::size_t PendingCount();

    // Makes sure one dispatcher object lives (surviving scene loads), so the
    // queue is run once per frame from its Update.
    static void EnsureRunning();

    // Drops every queued job (run by engine::Process::Reset).
    static void ResetState();

protected:
    void Update() override;
    void OnDestroy() override;
};

}  // namespace engine
