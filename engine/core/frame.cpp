// The frame runner: the fixed order of one frame (documented in frame.h).
#include "engine/core/frame.h"

#include <cassert>
#include <exception>

#include "engine/core/Log.h"
#include "engine/core/Process.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/internal/BehaviourRegistry.h"
#include "engine/core/internal/DelayedCalls.h"
#include "engine/core/internal/DestroyQueue.h"
#include "engine/core/internal/RoutineScheduler.h"

namespace engine {
namespace {

// Runs one frame as a fixed sequence of phases over the app's two hooks, the delayed calls, the
// behaviours, the routines and the queued scene work. Time::BeginFrame opens the sequence and
// Time::AdvanceClocks closes it, so the code in between sees one unchanging set of clock sums. The
// phase in the shared state is set before each stage; it answers CurrentPhase and keeps Step from
// being entered again.
struct FrameState {
    std::function<void()> pollInput;
    std::function<void()> render;
    Frame::Phase phase = Frame::Phase::Idle;
};

FrameState& State() {
    static auto* state = new FrameState();  // never destroyed: see Object.cpp
    return *state;
}

void ResetFrame() {
    State() = FrameState{};
}

void RunHook(const std::function<void()>& hook, const char* name) {
    if (!hook) {
        return;
    }
    detail::CallbackScope scope;
    // A failing hook is logged and its exception goes no further, so the later phases still run
    // and Step gets back to Idle.
    try {
        hook();
    } catch (...) {
        Log::Error("frame: the {} hook failed: {}", name, Log::CurrentExceptionText());
    }
}

}  // namespace

LANESPLIT_REGISTER_RESET(Frame, &ResetFrame);

void Frame::Step(float realDeltaSeconds) {
    auto& state = State();
    assert(state.phase == Phase::Idle && "frame: Step called from inside a frame");
    // Builds with NDEBUG drop the assert, so this check does the refusing there; a nested step
    // would run the phases again and advance the clocks twice.
    if (state.phase != Phase::Idle) {
        Log::Error("frame: Step called from inside a frame; ignored");
        return;
    }
    Time::BeginFrame(realDeltaSeconds);

    state.phase = Phase::PollInput;
    RunHook(state.pollInput, "input");

    state.phase = Phase::DelayedCalls;
    detail::DelayedCalls::RunDue();

    state.phase = Phase::Update;
    detail::BehaviourRegistry::RunUpdates();

    state.phase = Phase::Routines;
    detail::RoutineScheduler::ResumeFrameWaits();

    state.phase = Phase::LateUpdate;
    detail::BehaviourRegistry::RunLateUpdates();

    state.phase = Phase::Render;
    RunHook(state.render, "render");

    state.phase = Phase::EndOfFrame;
    detail::RoutineScheduler::ResumeEndOfFrameWaits();

    state.phase = Phase::SafePoint;
    detail::DestroyQueue::ApplyPending();
    SceneManager::ApplyPendingLoad();
    // Closes the gaps and renumbers the entries, which must wait until the index walks of Update
    // and LateUpdate are over.
    detail::BehaviourRegistry::Compact();
    Time::AdvanceClocks();

    state.phase = Phase::Idle;
}

void Frame::SetPollInputHook(std::function<void()> hook) {
    State().pollInput = std::move(hook);
}

void Frame::SetRenderHook(std::function<void()> hook) {
    State().render = std::move(hook);
}

Frame::Phase Frame::CurrentPhase() {
    return State().phase;
}

}  // namespace engine
