// Running routines and their waits (see Routine.h for the rules).
//
// Each routine has a slot holding its outermost coroutine (which owns any
// nested ones through the temporaries in its frame), the innermost point to
// resume, and what it waits for. Slots are reused with a new generation, so a
// RoutineHandle of an ended routine never names a later one.
#include "engine/core/internal/RoutineScheduler.h"

#include <cassert>
#include <cstdint>
#include <exception>
#include <limits>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/frame.h"
#include "engine/core/internal/BehaviourRegistry.h"

namespace engine::detail {
namespace {

using RootHandle = std::coroutine_handle<Routine::promise_type>;

constexpr std::uint32_t NoSlot = std::numeric_limits<std::uint32_t>::max();

struct Slot {
    RootHandle root;
    std::coroutine_handle<> resumeAt;
    Behaviour* owner = nullptr;  // nullptr: slot free
    RoutineCondition condition = nullptr;
    void* context = nullptr;
    double until = 0.0;
    std::int64_t readyFrame = 0;  // first frame whose walk may resume it
    std::uint32_t generation = 1;
    RoutineWait wait = RoutineWait::None;
    bool running = false;
    bool stopRequested = false;
};

struct SchedulerState {
    std::vector<Slot> slots;
    std::vector<std::uint32_t> freeSlots;
    std::uint32_t current = NoSlot;  // the slot whose routine is executing now
};

SchedulerState& State() {
    static auto* state = new SchedulerState();  // never destroyed: see Object.cpp
    return *state;
}

const std::string& OwnerName(const Slot& slot) {
    return slot.owner->gameObject().Name();
}

// Ends the routine in `index`: frees the slot first, then destroys the frame,
// whose locals' destructors may start or stop other routines.
void Free(std::uint32_t index) {
    auto& state = State();
    Slot& slot = state.slots[index];
    const RootHandle root = slot.root;
    --RoutineScheduler::RoutineCount(*slot.owner);
    const std::uint32_t generation = slot.generation + 1 == 0 ? 1 : slot.generation + 1;
    slot = Slot{};
    slot.generation = generation;
    state.freeSlots.push_back(index);
    root.destroy();
}

void Resume(std::uint32_t index) {
    auto& state = State();
    Slot& slot = state.slots[index];
    slot.wait = RoutineWait::None;
    slot.running = true;
    const std::coroutine_handle<> resumeAt = slot.resumeAt;
    const std::uint32_t previous = std::exchange(state.current, index);
    {
        CallbackScope scope;
        resumeAt.resume();  // exceptions stay inside: the promise keeps them
    }
    state.current = previous;

    Slot& after = state.slots[index];  // the vector may have grown meanwhile
    after.running = false;
    if (after.root.done()) {
        if (const std::exception_ptr error = after.root.promise().exception) {
            try {
                std::rethrow_exception(error);
            } catch (...) {
                Log::Error("routine: a routine of {} on '{}' failed: {}",
                           Log::TypeName(typeid(*after.owner)), OwnerName(after),
                           Log::CurrentExceptionText());
            }
        }
        Free(index);
    } else if (after.stopRequested) {
        Free(index);
    } else {
        assert(after.wait != RoutineWait::None && "routine: suspended without an engine wait");
    }
}

bool IsDue(std::uint32_t index) {
    const Slot& slot = State().slots[index];
    switch (slot.wait) {
        case RoutineWait::GameSeconds:
            return Time::timeAsDouble() >= slot.until;
        case RoutineWait::RealSeconds:
            return Time::realtimeSinceStartupAsDouble() >= slot.until;
        case RoutineWait::UnheldRealSeconds:
            return Time::unheldRealtimeAsDouble() >= slot.until;
        case RoutineWait::Condition: {
            CallbackScope scope;
            return slot.condition(slot.context);
        }
        case RoutineWait::NextFrame:
        case RoutineWait::EndOfFrame:
            return true;
        case RoutineWait::None:
            break;
    }
    return false;
}

void ResumeWaiting(bool endOfFrame) {
    auto& state = State();
    const std::int64_t frame = Time::frameCount();
    // A routine started or re-suspended during the walk has its readyFrame
    // in the next frame, so the walk never resumes anything twice.
    for (std::uint32_t i = 0; i < state.slots.size(); ++i) {
        const Slot& slot = state.slots[i];
        if (slot.wait == RoutineWait::None || slot.readyFrame > frame || slot.running ||
            (slot.wait == RoutineWait::EndOfFrame) != endOfFrame) {
            continue;
        }
        // An owner waiting for its destruction at the safe point is frozen.
        if (slot.owner->IsBeingDestroyed()) {
            continue;
        }
        const std::uint32_t generation = slot.generation;
        bool due = false;
        try {
            due = IsDue(i);
        } catch (...) {
            // Read the slot again: the condition may have started routines.
            const Slot& failed = state.slots[i];
            Log::Error("routine: the wait condition of a routine of {} on '{}' failed: {}",
                       Log::TypeName(typeid(*failed.owner)), OwnerName(failed),
                       Log::CurrentExceptionText());
            Free(i);
            continue;
        }
        // A condition may also have stopped this very routine (say, by
        // deactivating its owner), freeing the slot or handing it on.
        if (due && state.slots[i].generation == generation) {
            Resume(i);
        }
    }
}

}  // namespace

RoutineHandle RoutineScheduler::Start(Behaviour& owner, Routine routine) {
    const RootHandle root = std::exchange(routine._handle, {});
    if (!root) {
        return {};
    }
    auto& state = State();
    std::uint32_t index = 0;
    if (!state.freeSlots.empty()) {
        index = state.freeSlots.back();
        state.freeSlots.pop_back();
    } else {
        index = static_cast<std::uint32_t>(state.slots.size());
        state.slots.emplace_back();
    }
    Slot& slot = state.slots[index];
    slot.root = root;
    slot.resumeAt = root;
    slot.owner = &owner;
    ++owner._routineCount;
    const RoutineHandle handle{index + 1, slot.generation};
    Resume(index);
    return handle;
}

void RoutineScheduler::SuspendRunning(std::coroutine_handle<> resumeAt, RoutineWait wait,
                                      double seconds, RoutineCondition condition, void* context) {
    auto& state = State();
    assert(state.current != NoSlot && "routine: co_await outside a started routine");
    Slot& slot = state.slots[state.current];
    slot.resumeAt = resumeAt;
    slot.wait = wait;
    slot.condition = condition;
    slot.context = context;
    switch (wait) {
        case RoutineWait::GameSeconds:
            slot.until = Time::timeAsDouble() + seconds;
            break;
        case RoutineWait::RealSeconds:
            slot.until = Time::realtimeSinceStartupAsDouble() + seconds;
            break;
        case RoutineWait::UnheldRealSeconds:
            slot.until = Time::unheldRealtimeAsDouble() + seconds;
            break;
        default:
            slot.until = 0.0;
            break;
    }
    // A wait made during a frame is first checked in the next one, except an
    // end-of-frame wait made before this frame's end-of-frame step.
    const bool thisFrame =
        !Frame::IsRunning() ||
        (wait == RoutineWait::EndOfFrame && Frame::CurrentPhase() < Frame::Phase::EndOfFrame);
    slot.readyFrame = Time::frameCount() + (thisFrame ? 0 : 1);
}

void RoutineScheduler::Stop(Behaviour& owner, RoutineHandle handle) {
    auto& state = State();
    if (handle.index == 0 || handle.index > state.slots.size()) {
        return;
    }
    const std::uint32_t index = handle.index - 1;
    Slot& slot = state.slots[index];
    if (slot.generation != handle.generation || slot.owner != &owner) {
        return;
    }
    if (slot.running) {
        slot.stopRequested = true;  // ends at its next wait
    } else {
        Free(index);
    }
}

void RoutineScheduler::StopAllOf(Behaviour& owner) {
    auto& state = State();
    for (std::uint32_t i = 0; i < state.slots.size() && owner._routineCount > 0; ++i) {
        Slot& slot = state.slots[i];
        if (slot.owner != &owner) {
            continue;
        }
        if (slot.running) {
            slot.stopRequested = true;
        } else {
            Free(i);
        }
    }
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) {
    const auto& slots = State().slots;
    if (handle.index == 0 || handle.index > slots.size()) {
        return false;
    }
    const Slot& slot = slots[handle.index - 1];
    return slot.generation == handle.generation && slot.owner != nullptr && !slot.stopRequested;
}

std::uint32_t& RoutineScheduler::RoutineCount(Behaviour& owner) {
    return owner._routineCount;
}

void RoutineScheduler::ResumeFrameWaits() {
    ResumeWaiting(false);
}

void RoutineScheduler::ResumeEndOfFrameWaits() {
    ResumeWaiting(true);
}

void RoutineScheduler::Clear() {
    auto& state = State();
    for (std::uint32_t i = 0; i < state.slots.size(); ++i) {
        if (state.slots[i].owner != nullptr) {
            Free(i);
        }
    }
    state.current = NoSlot;
}

void SuspendRunningRoutine(std::coroutine_handle<> resumeAt, RoutineWait wait, double seconds,
                           RoutineCondition condition, void* context) {
    RoutineScheduler::SuspendRunning(resumeAt, wait, seconds, condition, context);
}

}  // namespace engine::detail

bool engine::RoutineHandle::IsRunning() const {
    return detail::RoutineScheduler::IsRunning(*this);
}
