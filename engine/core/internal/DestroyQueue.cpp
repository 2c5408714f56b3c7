// Deferred destruction (see GameObject.h for the order of callbacks).
//
// Destroy() marks the object's whole subtree at once and queues every object
// in it, so a child moved out before the safe point still goes, and the
// behaviours below stop getting callbacks straight away.
#include "engine/core/internal/DestroyQueue.h"

#include <algorithm>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/internal/DelayedCalls.h"
#include "engine/core/internal/RoutineScheduler.h"

namespace engine::detail {
namespace {

std::vector<ObjectHandle>& Queue() {
    static auto* queue = new std::vector<ObjectHandle>();  // never destroyed: see Object.cpp
    return *queue;
}

// A scene teardown repeats while callbacks keep making objects in the dying
// scene; past this many rounds the rest is dropped without callbacks.
constexpr int SceneTeardownRounds = 8;

template <typename Visit>
void ForEachBehaviour(GameObject& object, Visit&& visit) {
    // Indexes: callbacks may add components and children while we walk.
    for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
        if (auto* behaviour = dynamic_cast<Behaviour*>(&object.ComponentAt(i))) {
            visit(*behaviour);
        }
    }
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        ForEachBehaviour(object.Child(i), visit);
    }
}

}  // namespace

void DestroyQueue::Destroy(GameObject& object) {
    if (!object._destroying) {
        MarkSubtree(object);
    }
}

void DestroyQueue::Destroy(Component& component) {
    if (!component._destroying) {
        component._destroying = true;
        Queue().push_back(component.Handle());
    }
}

void DestroyQueue::MarkSubtree(GameObject& object) {
    object._destroying = true;
    Queue().push_back(object.Handle());
    for (const auto& component : object._components) {
        component->_destroying = true;
    }
    for (const auto& child : object._children) {
        if (!child->_destroying) {
            MarkSubtree(*child);
        }
    }
}

void DestroyQueue::ApplyPending() {
    auto& queue = Queue();
    // Callbacks may queue more; the index walk reaches those too.
    for (std::size_t i = 0; i < queue.size(); ++i) {
        Object* target = Object::Find(queue[i]);
        if (target == nullptr) {
            continue;  // went with an ancestor already
        }
        if (auto* object = dynamic_cast<GameObject*>(target)) {
            DestroyObjectNow(*object);
        } else {
            DestroyComponentNow(static_cast<Component&>(*target));
        }
    }
    queue.clear();
}

bool DestroyQueue::HasPending() {
    return !Queue().empty();
}

void DestroyQueue::NotifyDestroyed(Behaviour& behaviour) {
    behaviour.SyncLifecycle();  // OnDisable if it was live
    if (behaviour._awoken && !behaviour._destroyNotified) {
        behaviour._destroyNotified = true;
        behaviour.RunHook(Behaviour::Hook::OnDestroy);
    }
}

void DestroyQueue::StopTimedWork(Behaviour& behaviour) {
    behaviour.StopAllRoutines();
    behaviour.CancelAllInvokes();
}

void DestroyQueue::DestroyObjectNow(GameObject& root) {
    // Every OnDisable of the subtree, then every OnDestroy, then the routines
    // and delayed calls end (including any the callbacks started).
    ForEachBehaviour(root, [](Behaviour& behaviour) { behaviour.SyncLifecycle(); });
    ForEachBehaviour(root, [](Behaviour& behaviour) { NotifyDestroyed(behaviour); });
    ForEachBehaviour(root, [](Behaviour& behaviour) { StopTimedWork(behaviour); });
    std::unique_ptr<GameObject> owned = root.Detach();
    owned.reset();
}

void DestroyQueue::DestroyComponentNow(Component& component) {
    if (auto* behaviour = dynamic_cast<Behaviour*>(&component)) {
        NotifyDestroyed(*behaviour);
        StopTimedWork(*behaviour);
    }
    auto& owners = component._gameObject->_components;
    const auto it = std::find_if(
        owners.begin(), owners.end(),
        [&](const std::unique_ptr<Component>& owned) { return owned.get() == &component; });
    if (it != owners.end()) {
        std::unique_ptr<Component> owned = std::move(*it);
        owners.erase(it);
        owned.reset();
    }
}

void DestroyQueue::DestroySceneObjects(Scene& scene) {
    for (int round = 0; round < SceneTeardownRounds && !scene._roots.empty(); ++round) {
        for (const auto& root : scene._roots) {
            Destroy(*root);
        }
        ApplyPending();
    }
    if (!scene._roots.empty()) {
        Log::Warning(
            "scene: objects kept appearing while '{}' was torn down; dropping {} without callbacks",
            scene.Name(), scene._roots.size());
        scene._roots.clear();
    }
}

void DestroyQueue::Clear() {
    Queue().clear();
}

}  // namespace engine::detail
