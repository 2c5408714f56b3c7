// Scene registry, loading and the survive-load scene (see SceneManager.h).
// Its reset is the reset of the whole object model, in a fixed order: routines
// and delayed calls first (their frames may name behaviours), then every
// object without callbacks, then the behaviour list.
#include "engine/core/SceneManager.h"

#include <exception>
#include <map>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Process.h"
#include "engine/core/frame.h"
#include "engine/core/internal/BehaviourRegistry.h"
#include "engine/core/internal/DelayedCalls.h"
#include "engine/core/internal/DestroyQueue.h"
#include "engine/core/internal/RoutineScheduler.h"

namespace engine {
namespace {

constexpr const char* SurvivingSceneName = "DontDestroyOnLoad";

struct SceneState {
    // shared_ptr: a builder may re-register its own name while it runs.
    std::map<std::string, std::shared_ptr<const SceneManager::Builder>, std::less<>> builders;
    std::unique_ptr<Scene> active;
    std::unique_ptr<Scene> surviving;
    std::string pendingLoad;
    bool hasPendingLoad = false;
    bool applyingLoad = false;
    Event<Scene&> sceneLoaded;
};

// Outside SceneState so that a process reset moves it on instead of back.
std::uint64_t loadCount = 1;

SceneState& State() {
    static auto* state = new SceneState();  // never destroyed: see Object.cpp
    return *state;
}

void ResetObjectModel() {
    auto& state = State();
    detail::RoutineScheduler::Clear();
    detail::DelayedCalls::Clear();
    detail::DestroyQueue::Clear();
    state.active.reset();
    state.surviving.reset();
    detail::BehaviourRegistry::Clear();
    state.builders.clear();
    state.pendingLoad.clear();
    state.hasPendingLoad = false;
    state.applyingLoad = false;
    state.sceneLoaded.Clear();
    ++loadCount;
}

}  // namespace

LANESPLIT_REGISTER_RESET(SceneManager, &ResetObjectModel);

void SceneManager::RegisterScene(std::string name, Builder builder) {
    auto& builders = State().builders;
    if (builders.contains(name)) {
        Log::Warning("scene: '{}' registered again; the new builder replaces the old", name);
    }
    builders[std::move(name)] = std::make_shared<const Builder>(std::move(builder));
}

bool SceneManager::IsRegistered(std::string_view name) {
    return State().builders.contains(name);
}

void SceneManager::LoadScene(std::string_view name) {
    auto& state = State();
    if (!state.builders.contains(name)) {
        Log::Warning("scene: no scene named '{}'; staying in '{}'", name, ActiveScene().Name());
        return;
    }
    state.pendingLoad = std::string(name);
    state.hasPendingLoad = true;
    if (!Frame::IsRunning() && detail::BehaviourRegistry::CallbackDepth() == 0 &&
        !state.applyingLoad) {
        ApplyPendingLoad();
    }
}

bool SceneManager::IsLoadPending() {
    return State().hasPendingLoad;
}

Scene& SceneManager::ActiveScene() {
    auto& state = State();
    if (!state.active) {
        state.active = std::unique_ptr<Scene>(new Scene(""));
    }
    return *state.active;
}

Scene& SceneManager::SurvivingScene() {
    auto& state = State();
    if (!state.surviving) {
        state.surviving = std::unique_ptr<Scene>(new Scene(SurvivingSceneName));
    }
    return *state.surviving;
}

void SceneManager::DontDestroyOnLoad(GameObject& object) {
    GameObject* root = &object;
    while (root->_parent != nullptr) {
        root = root->_parent;
    }
    Scene& surviving = SurvivingScene();
    if (root->_scene == &surviving) {
        return;
    }
    std::unique_ptr<GameObject> owned = root->Detach();
    root->SetSceneOfSubtree(surviving);
    surviving._roots.push_back(std::move(owned));
}

std::uint64_t SceneManager::LoadCount() {
    return loadCount;
}

Event<Scene&>& SceneManager::SceneLoaded() {
    return State().sceneLoaded;
}

void SceneManager::ApplyPendingLoad() {
    auto& state = State();
    if (!state.hasPendingLoad || state.applyingLoad) {
        return;
    }
    const std::string name = std::move(state.pendingLoad);
    state.pendingLoad.clear();
    state.hasPendingLoad = false;
    const auto found = state.builders.find(name);
    if (found == state.builders.end()) {
        return;  // checked when asked for; only a reset can remove builders
    }
    const std::shared_ptr<const Builder> builder = found->second;

    struct Applying {
        Applying() { State().applyingLoad = true; }
        ~Applying() { State().applyingLoad = false; }
    };
    {
        Applying applying;
        detail::DestroyQueue::DestroySceneObjects(ActiveScene());
        state.active = std::unique_ptr<Scene>(new Scene(name));
        ++loadCount;
        {
            detail::BuildScope build;
            detail::CallbackScope callback;
            try {
                (*builder)(*state.active);
            } catch (...) {
                Log::Error("scene: building '{}' failed: {}", name, Log::CurrentExceptionText());
            }
        }
        // Objects that destroyed themselves on waking (a second singleton)
        // go now, before anyone sees the new scene.
        detail::DestroyQueue::ApplyPending();
        state.sceneLoaded.Raise(*state.active);
    }
}

}  // namespace engine
