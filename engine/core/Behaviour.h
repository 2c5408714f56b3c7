// A component with per-frame callbacks, routines and delayed calls: the base of
// every controller in the game.
//
// Lifecycle, in the order it happens:
// - Awake: once, when the object is first active in the hierarchy (at
//   AddComponent if it already is; after the builder returns inside a scene or
//   template builder). A disabled behaviour on an active object gets it too.
// - OnEnable: each time the behaviour becomes live (Awake done, enabled, object
//   active in the hierarchy); OnDisable each time it stops being live.
// - Start: once, just before its first Update. A behaviour added during a frame
//   starts in the next frame.
// - Update, LateUpdate: every frame while live (LateUpdate only after Start).
// - OnDestroy: once, when destroyed, if Awake ever ran (after OnDisable).
// Event subscriptions made with Subscribe (in OnEnable) end right after OnDisable.
// An exception thrown by a callback is logged and the frame goes on.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"

namespace engine {

namespace detail {
class BehaviourRegistry;
class RoutineScheduler;
class DelayedCalls;
}  // namespace detail

// Names one delayed call; zero is null. Reads as pending until the call has
// run (its last time, for repeating calls) or been cancelled.
struct InvokeToken {
    std::uint64_t id = 0;

    [[nodiscard]] bool IsNull() const { return id == 0; }
    friend bool operator==(InvokeToken, InvokeToken) = default;
};

class Behaviour : public Component {
public:
    ~Behaviour() override;

    [[nodiscard]] bool enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    // Enabled, Awake done and the object active in the hierarchy: the state in
    // which Update runs.
    [[nodiscard]] bool IsActiveAndEnabled() const { return _live; }

    // [Section] Routines (see Routine.h)
    // Runs the routine up to its first wait and returns its handle. On an
    // object that is not active in the hierarchy the routine is not started: a
    // warning is logged and a null handle returned.
    RoutineHandle StartRoutine(Routine routine);
    // Stops one of this behaviour's routines; other handles are ignored.
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // [Section] Delayed calls
    // Calls `call` once `delaySeconds` of game time have passed (never before
    // the next frame). Delayed calls go on while the behaviour is disabled or
    // its object inactive, and end with the behaviour.
    InvokeToken Invoke(float delaySeconds, std::function<void()> call);
    // The same on the real clock, which runs whatever the time scale.
    InvokeToken InvokeRealtime(float delaySeconds, std::function<void()> call);
    // Calls after `delaySeconds`, then every `intervalSeconds` of game time
    // until cancelled; at most once per frame (an interval of 0 or less: every
    // frame), so a short interval falls behind rather than bunching up.
    InvokeToken InvokeRepeating(float delaySeconds, float intervalSeconds,
                                std::function<void()> call);
    // Cancels one of this behaviour's delayed calls; other tokens are ignored.
    void CancelInvoke(InvokeToken token);
    void CancelAllInvokes();
    [[nodiscard]] bool IsInvoking(InvokeToken token) const;
    [[nodiscard]] bool IsInvoking() const { return _invokeCount > 0; }

protected:
    Behaviour() { _isBehaviour = true; }

    // [Section] Event subscriptions
    // Adds `handler` to a class-wide event until this behaviour's next OnDisable (or its
    // destruction): call it in OnEnable and nothing has to be removed by hand.
    template <typename... Args, typename Handler>
    void Subscribe(Event<Args...>& event, Handler&& handler) {
        AddSubscription(nullptr, event, std::forward<Handler>(handler));
    }
    // The same for an event that another object owns (a button's click): if that object is
    // destroyed first, its event went with it and nothing is left to remove.
    template <typename... Args, typename Handler>
    void Subscribe(const Object& owner, Event<Args...>& event, Handler&& handler) {
        AddSubscription(&owner, event, std::forward<Handler>(handler));
    }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The base bodies note that the type has no hook of its own, so the frame's walks stop
    // calling it (a behaviour's type never changes).
    virtual void Update() { _noUpdate = true; }
    virtual void LateUpdate() { _noLateUpdate = true; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class GameObject;
    friend class detail::BehaviourRegistry;
    friend class detail::RoutineScheduler;
    friend class detail::DelayedCalls;
    friend class detail::DestroyQueue;

    enum class Hook : std::uint8_t {
        Awake,
        OnEnable,
        Start,
        Update,
        LateUpdate,
        OnDisable,
        OnDestroy
    };

    struct Subscription {
        ObjectHandle owner;  // null: a class-wide event, alive for the whole process
        void* event;
        EventToken token;
        void (*remove)(void* event, EventToken token);
    };

    template <typename... Args, typename Handler>
    void AddSubscription(const Object* owner, Event<Args...>& event, Handler&& handler) {
        _subscriptions.push_back(
            {owner != nullptr ? owner->Handle() : ObjectHandle{}, &event,
             event.Add(typename Event<Args...>::Handler(std::forward<Handler>(handler))),
             [](void* subscribed, EventToken token) {
                 static_cast<Event<Args...>*>(subscribed)->Remove(token);
             }});
    }
    void DropSubscriptions();

    void Attached() override;
    // Brings Awake/OnEnable/OnDisable in line with the current flags; safe to
    // call again from inside any of them.
    void SyncLifecycle();
    void RunHook(Hook hook);

    std::vector<Subscription> _subscriptions;
    std::uint32_t _registryIndex = 0;
    std::uint32_t _routineCount = 0;
    std::uint32_t _invokeCount = 0;
    bool _enabled = true;
    bool _held = false;  // made inside a builder: lifecycle waits for the builder to return
    bool _awoken = false;
    bool _live = false;  // OnEnable delivered and not yet followed by OnDisable
    bool _started = false;
    bool _destroyNotified = false;
    bool _noUpdate = false;      // the type overrides no Update
    bool _noLateUpdate = false;  // the type overrides no LateUpdate
};

}  // namespace engine
