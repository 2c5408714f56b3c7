// The flat behaviour list and the Update/LateUpdate walks (see BehaviourRegistry.h).
#include "engine/core/internal/BehaviourRegistry.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"

namespace engine::detail {
namespace {

struct RegistryState {
    std::vector<Behaviour*> all;  // creation order; nullptr marks a destroyed one until Compact
    // Beside `all`, one byte per entry: whether that behaviour is live. The walks read it first,
    // so the many that are switched off (pooled traffic) cost a byte each, not a visit.
    std::vector<std::uint8_t> live;
    bool hasGaps = false;
    int buildDepth = 0;
    std::size_t buildStart = 0;  // first index made inside the outermost build
};

RegistryState& State() {
    static auto* state = new RegistryState();  // never destroyed: see Object.cpp
    return *state;
}

}  // namespace

void BehaviourRegistry::Add(Behaviour& behaviour) {
    auto& all = State().all;
    behaviour._registryIndex = static_cast<std::uint32_t>(all.size());
    all.push_back(&behaviour);
    State().live.push_back(behaviour._live ? 1 : 0);
}

void BehaviourRegistry::SetLive(Behaviour& behaviour, bool live) {
    auto& state = State();
    const std::size_t index = behaviour._registryIndex;
    if (index < state.all.size() && state.all[index] == &behaviour) {
        state.live[index] = live ? 1 : 0;
    }
}

void BehaviourRegistry::Remove(Behaviour& behaviour) {
    auto& state = State();
    const std::size_t index = behaviour._registryIndex;
    // Past the end only after Clear() at a process reset.
    if (index < state.all.size() && state.all[index] == &behaviour) {
        state.all[index] = nullptr;
        state.live[index] = 0;
        state.hasGaps = true;
    }
}

void BehaviourRegistry::RunUpdates() {
    auto& all = State().all;
    const auto& live = State().live;
    const std::size_t count = all.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (live[i] == 0) {
            continue;
        }
        Behaviour* behaviour = all[i];
        if (behaviour == nullptr || !behaviour->_live || behaviour->IsBeingDestroyed()) {
            continue;
        }
        if (!behaviour->_started) {
            behaviour->_started = true;
            behaviour->RunHook(Behaviour::Hook::Start);
            if (!behaviour->_live || behaviour->IsBeingDestroyed()) {
                continue;
            }
        }
        if (!behaviour->_noUpdate) {
            behaviour->RunHook(Behaviour::Hook::Update);
        }
    }
}

void BehaviourRegistry::RunLateUpdates() {
    auto& all = State().all;
    const auto& live = State().live;
    const std::size_t count = all.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (live[i] == 0) {
            continue;
        }
        Behaviour* behaviour = all[i];
        if (behaviour == nullptr || behaviour->_noLateUpdate || !behaviour->_live ||
            !behaviour->_started || behaviour->IsBeingDestroyed()) {
            continue;
        }
        behaviour->RunHook(Behaviour::Hook::LateUpdate);
    }
}

void BehaviourRegistry::Compact() {
    auto& state = State();
    assert(state.buildDepth == 0 && "behaviours: compacted inside a builder");
    if (!state.hasGaps) {
        return;
    }
    std::erase(state.all, nullptr);
    state.live.resize(state.all.size());
    for (std::size_t i = 0; i < state.all.size(); ++i) {
        state.all[i]->_registryIndex = static_cast<std::uint32_t>(i);
        state.live[i] = state.all[i]->_live ? 1 : 0;
    }
    state.hasGaps = false;
}

bool BehaviourRegistry::IsBuilding() {
    return State().buildDepth > 0;
}

std::size_t BehaviourRegistry::Count() {
    const auto& all = State().all;
    return static_cast<std::size_t>(
        std::count_if(all.begin(), all.end(), [](const Behaviour* b) { return b != nullptr; }));
}

void BehaviourRegistry::Clear() {
    auto& state = State();
    state.all.clear();
    state.live.clear();
    state.hasGaps = false;
    state.buildDepth = 0;
    state.buildStart = 0;
    _callbackDepth = 0;
}

void BehaviourRegistry::BeginBuild() {
    auto& state = State();
    if (state.buildDepth++ == 0) {
        state.buildStart = state.all.size();
    }
}

void BehaviourRegistry::EndBuild() {
    auto& state = State();
    assert(state.buildDepth > 0 && "behaviours: build scopes out of step");
    if (--state.buildDepth > 0) {
        return;
    }
    // Wake what the builder made, in creation order. Awake may add more
    // behaviours (not held: they woke in AddComponent) or start another build.
    const std::size_t start = state.buildStart;
    for (std::size_t i = start; i < state.all.size(); ++i) {
        Behaviour* behaviour = state.all[i];
        if (behaviour != nullptr && behaviour->_held) {
            behaviour->_held = false;
            behaviour->SyncLifecycle();
        }
    }
}

}  // namespace engine::detail
