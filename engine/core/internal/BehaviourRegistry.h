// Engine-internal: the flat list of every behaviour in creation order, walked
// by the frame for Start/Update and LateUpdate, and the scopes that hold back
// lifecycle callbacks inside builders. Not for game code.
#pragma once

#include <cstddef>

namespace engine {
class Behaviour;
}

namespace engine::detail {

class BehaviourRegistry {
public:
    static void Add(Behaviour& behaviour);
    // Leaves a gap that Compact() closes; the walks skip gaps.
    static void Remove(Behaviour& behaviour);
    // Follows the behaviour's live flag (Behaviour::SyncLifecycle), which the walks read first.
    static void SetLive(Behaviour& behaviour, bool live);

    // Walks stop at the count they start with, so behaviours added meanwhile
    // are first reached in the next frame.
    static void RunUpdates();
    static void RunLateUpdates();
    // Closes the gaps left by destroyed behaviours, keeping creation order.
    // Only at the frame's safe point: never while a walk runs.
    static void Compact();

    [[nodiscard]] static bool IsBuilding();
    [[nodiscard]] static int CallbackDepth() { return _callbackDepth; }
    [[nodiscard]] static std::size_t Count();

    static void Clear();

private:
    friend class BuildScope;
    friend class CallbackScope;
    static void BeginBuild();
    static void EndBuild();
    // Kept inline: every hook the frame calls enters and leaves a callback.
    static void EnterCallback() { ++_callbackDepth; }
    static void LeaveCallback() { --_callbackDepth; }
    static inline int _callbackDepth = 0;
};

// While one lives, new behaviours are held: their Awake/OnEnable wait until
// the outermost scope ends, then run in creation order.
class BuildScope {
public:
    BuildScope() { BehaviourRegistry::BeginBuild(); }
    ~BuildScope() { BehaviourRegistry::EndBuild(); }
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;
};

// Marks game code running under the engine (callbacks, routines, delayed
// calls, builders): a scene load asked for meanwhile waits for a safe point.
class CallbackScope {
public:
    CallbackScope() { BehaviourRegistry::EnterCallback(); }
    ~CallbackScope() { BehaviourRegistry::LeaveCallback(); }
    CallbackScope(const CallbackScope&) = delete;
    CallbackScope& operator=(const CallbackScope&) = delete;
};

}  // namespace engine::detail
