// The queue of work handed to the main thread, run once a frame by a surviving object.
#include "engine/services/MainThreadDispatcher.h"

#include <exception>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Process.h"
#include "engine/core/SceneManager.h"

namespace engine {
namespace {

std::mutex queueMutex;
std::vector<std::function<void()>> queued;
// Swapped with `queued` under the lock, so posting never waits for a job to run;
// both keep their capacity, so a steady frame allocates nothing here.
std::vector<std::function<void()>> running;
Ref<MainThreadDispatcher> instance;

}  // namespace

void MainThreadDispatcher::Post(std::function<void()> job) {
    std::lock_guard lock(queueMutex);
    queued.push_back(std::move(job));
}

std::size_t MainThreadDispatcher::RunPending() {
    {
        std::lock_guard lock(queueMutex);
        if (queued.empty()) {
            return 0;
        }
        running.swap(queued);
    }
    const std::size_t count = running.size();
    for (auto& job : running) {
        try {
            job();
        } catch (const std::exception& e) {
            Log::Error("services: a main-thread callback threw: {}", e.what());
        } catch (...) {
            Log::Error("services: a main-thread callback threw");
        }
    }
    running.clear();
    return count;
}

std::size_t MainThreadDispatcher::PendingCount() {
    std::lock_guard lock(queueMutex);
    return queued.size();
}

void MainThreadDispatcher::EnsureRunning() {
    if (instance.Get() != nullptr) {
        return;
    }
    GameObject& object = GameObject::Create("MainThreadDispatcher");
    SceneManager::DontDestroyOnLoad(object);
    instance = Ref<MainThreadDispatcher>(&object.AddComponent<MainThreadDispatcher>());
}

void MainThreadDispatcher::ResetState() {
    std::vector<std::function<void()>> dropped;
    {
        std::lock_guard lock(queueMutex);
        dropped.swap(queued);
    }
    running.clear();
    instance = {};
}

void MainThreadDispatcher::Update() {
    RunPending();
}

void MainThreadDispatcher::OnDestroy() {
    if (instance.Get() == this) {
        instance = {};
    }
}

LANESPLIT_REGISTER_RESET(MainThreadDispatcher, &MainThreadDispatcher::ResetState);

}  // namespace engine
