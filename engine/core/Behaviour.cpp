// Behaviour lifecycle state machine, routines and delayed calls (see Behaviour.h).
#include "engine/core/Behaviour.h"

#include <algorithm>
#include <exception>

#include "engine/core/Log.h"
#include "engine/core/internal/BehaviourRegistry.h"
#include "engine/core/internal/DelayedCalls.h"
#include "engine/core/internal/RoutineScheduler.h"

namespace engine {
namespace {

// Drives a behaviour's callbacks from its flags. Attaching, enabling and disabling all end in
// SyncLifecycle, which compares the state the behaviour should be in with _live and runs the hooks
// that close the gap. RunHook wraps each hook so that an exception ends in the log. Routines and
// delayed calls are handed to their schedulers with this behaviour as owner, and the destructor
// withdraws whatever is left there.
const char* HookName(int hook) {
    // Indexed by the numeric value of Hook, so the order must match that enum; a new hook needs
    // its name at the same position.
    static constexpr const char* Names[] = {"Awake",      "OnEnable",  "Start",    "Update",
                                            "LateUpdate", "OnDisable", "OnDestroy"};
    return Names[hook];
}

}  // namespace

Behaviour::~Behaviour() {
    // Normally already stopped when it was destroyed; this covers a scene torn
    // down without callbacks (process reset).
    if (_routineCount > 0) {
        detail::RoutineScheduler::StopAllOf(*this);
    }
    if (_invokeCount > 0) {
        detail::DelayedCalls::CancelAllOf(*this);
    }
    detail::BehaviourRegistry::Remove(*this);
    // Needed even when no OnDisable came: a handler left in a class-wide event could still call
    // into the freed behaviour.
    DropSubscriptions();
}

void Behaviour::DropSubscriptions() {
    for (const Subscription& each : _subscriptions) {
        if (each.owner.IsNull() || Object::IsAlive(each.owner)) {
            each.remove(each.event, each.token);
        }
    }
    _subscriptions.clear();
}

void Behaviour::Attached() {
    detail::BehaviourRegistry::Add(*this);
    if (detail::BehaviourRegistry::IsBuilding()) {
        // While held, SyncLifecycle returns at once, so SetEnabled inside a builder changes only
        // the flag.
        _held = true;
        return;
    }
    SyncLifecycle();
}

void Behaviour::SetEnabled(bool enabled) {
    if (_enabled == enabled) {
        return;
    }
    _enabled = enabled;
    SyncLifecycle();
}

void Behaviour::SyncLifecycle() {
    if (_held || _destroyNotified) {
        return;
    }
    if (!_awoken) {
        // Made and destroyed before it was ever active: no callbacks at all.
        if (!gameObject().ActiveInHierarchy() || IsBeingDestroyed()) {
            return;
        }
        // Set before the hook, so a SetEnabled call inside Awake can re-enter without a second
        // Awake. If Awake disables the behaviour, the nested call finds nothing to do, and the
        // outer one then reads _enabled as false and skips OnEnable.
        _awoken = true;
        RunHook(Hook::Awake);
    }
    // Read again: Awake (or a callback below) may have changed any flag.
    const bool shouldLive = gameObject().ActiveInHierarchy() && _enabled && !IsBeingDestroyed();
    if (shouldLive && !_live) {
        // Also set before its hook: if OnEnable disables the behaviour, the nested call sees it
        // live and runs OnDisable before OnEnable has returned.
        _live = true;
        detail::BehaviourRegistry::SetLive(*this, true);
        RunHook(Hook::OnEnable);
    } else if (!shouldLive && _live) {
        _live = false;
        detail::BehaviourRegistry::SetLive(*this, false);
        RunHook(Hook::OnDisable);
        DropSubscriptions();
    }
}

void Behaviour::RunHook(Hook hook) {
    detail::CallbackScope scope;
    try {
        switch (hook) {
            case Hook::Awake:
                Awake();
                break;
            case Hook::OnEnable:
                OnEnable();
                break;
            case Hook::Start:
                Start();
                break;
            case Hook::Update:
                Update();
                break;
            case Hook::LateUpdate:
                LateUpdate();
                break;
            case Hook::OnDisable:
                OnDisable();
                break;
            case Hook::OnDestroy:
                OnDestroy();
                break;
        }
    } catch (...) {
        // The exception stops here and the flags set before the hook stay set, so an Awake that
        // throws is not retried and OnEnable can still follow. typeid on the object names the
        // derived class.
        Log::Error("behaviour: {} of {} on '{}' failed: {}", HookName(static_cast<int>(hook)),
                   Log::TypeName(typeid(*this)), gameObject().Name(), Log::CurrentExceptionText());
    }
}

// [Section] Routines

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    // Only the object's activity counts; a disabled behaviour on an active object can still start
    // routines.
    if (!gameObject().ActiveInHierarchy()) {
        Log::Warning("routine: '{}' is inactive, so its routine does not start",
                     gameObject().Name());
        return {};
    }
    return detail::RoutineScheduler::Start(*this, std::move(routine));
}

void Behaviour::StopRoutine(RoutineHandle handle) {
    detail::RoutineScheduler::Stop(*this, handle);
}

void Behaviour::StopAllRoutines() {
    if (_routineCount > 0) {
        detail::RoutineScheduler::StopAllOf(*this);
    }
}

// [Section] Delayed calls

InvokeToken Behaviour::Invoke(float delaySeconds, std::function<void()> call) {
    return detail::DelayedCalls::Add(*this, detail::DelayedCalls::Clock::Game, delaySeconds,
                                     detail::DelayedCalls::Once, std::move(call));
}

InvokeToken Behaviour::InvokeRealtime(float delaySeconds, std::function<void()> call) {
    return detail::DelayedCalls::Add(*this, detail::DelayedCalls::Clock::Real, delaySeconds,
                                     detail::DelayedCalls::Once, std::move(call));
}

InvokeToken Behaviour::InvokeRepeating(float delaySeconds, float intervalSeconds,
                                       std::function<void()> call) {
    // A negative interval such as -2 is passed on as 0, which repeats every frame.
    return detail::DelayedCalls::Add(*this, detail::DelayedCalls::Clock::Game, delaySeconds,
                                     std::max(intervalSeconds, 0.0f), std::move(call));
}

void Behaviour::CancelInvoke(InvokeToken token) {
    detail::DelayedCalls::Cancel(*this, token);
}

void Behaviour::CancelAllInvokes() {
    if (_invokeCount > 0) {
        detail::DelayedCalls::CancelAllOf(*this);
    }
}

bool Behaviour::IsInvoking(InvokeToken token) const {
    return detail::DelayedCalls::IsPending(*this, token);
}

}  // namespace engine
