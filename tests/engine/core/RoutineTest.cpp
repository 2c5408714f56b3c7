// Routines: when each wait resumes (including under a time scale of 0),
// nesting, stopping, and ending with their owner.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/core/frame.h"
#include "tests/engine/core/Recorder.h"
#include "tests/support/ExpectError.h"

namespace {

using coretest::StepSeconds;
using engine::Frame;
using engine::GameObject;
using engine::Routine;
using engine::Time;

// Counts how many of its kind are alive, to see a stopped routine's locals go.
struct Guard {
    // Keeps a pointer to the caller's counter, so the counter must outlive the coroutine frame
    // that holds the guard.
    explicit Guard(int& alive) : _alive(&alive) { ++*_alive; }
    ~Guard() { --*_alive; }
    // A default copy would not count itself in but would still count itself out, leaving the
    // counter too low.
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
    int* _alive;
};

// A behaviour that hosts routines written by the tests.
class Host : public engine::Behaviour {
public:
    // Runs on each Update while set; a test may replace or clear it to act in one frame only.
    std::function<void(Host&)> onUpdate;

protected:
    void Update() override {
        if (onUpdate) {
            onUpdate(*this);
        }
    }
};

// The frame (Time::frameCount() while it runs) in which a wait ended.
Routine WaitThenRecord(std::function<Routine()> wait, std::int64_t& resumedAt) {
    // The factory is a by-value parameter, so it lives in this coroutine's frame for as long as
    // the wait does. The wait comes back as a Routine, so each case is awaited through one level
    // of nesting.
    co_await wait();
    resumedAt = Time::frameCount();
}

// These overloads wrap each wait type in a Routine, which lets one table hold them behind the same
// function type.
Routine Await(engine::WaitSeconds wait) {
    co_await wait;
}
Routine Await(engine::WaitRealSeconds wait) {
    co_await wait;
}
Routine Await(engine::NextFrame wait) {
    co_await wait;
}
Routine Await(engine::EndOfFrame wait) {
    co_await wait;
}

struct WaitCase {
    const char* name;
    std::function<Routine()> wait;
    // Applies to the game clock only; the cases with real seconds expect the same frame at 0 as at
    // 1.
    float timeScale;
    std::int64_t resumesInFrame;  // -1: not within the 20 frames run
};

class RoutineWaits : public ::testing::TestWithParam<WaitCase> {};

// The routine starts during frame 0's Update, at game and real time 0, with
// frames of 1/16 s: frame k runs at time k/16.
TEST_P(RoutineWaits, ResumeInTheExpectedFrame) {
    const WaitCase& c = GetParam();
    Time::SetTimeScale(c.timeScale);
    // Stays -1 if the wait never ends, which is the value the paused case expects.
    std::int64_t resumedAt = -1;
    auto& host = GameObject::Create("Host").AddComponent<Host>();
    // Started from Update rather than before the first step, so the wait begins within frame 0 and
    // an EndOfFrame wait can still end in that same frame.
    host.onUpdate = [&](Host& self) {
        self.StartRoutine(WaitThenRecord(c.wait, resumedAt));
        // Without this a further routine would start in each frame, and resumedAt would end up
        // with the frame of the last one to resume.
        self.onUpdate = nullptr;
    };
    // The latest resume expected is frame 4, so 20 frames leave ample room before -1 is taken to
    // mean that the wait did not end.
    for (int frame = 0; frame < 20; ++frame) {
        Frame::Step(StepSeconds);
    }
    EXPECT_EQ(resumedAt, c.resumesInFrame);
}

// With frames of 1/16 s, 0.25 s of game time is 4 frames. At double speed each frame adds 1/8 s,
// so it takes 2, and at scale 0 the game clock stands still and the wait does not end. Real
// seconds ignore the scale and take 4 frames even when paused. A wait of 0 s still gives up the
// current frame and resumes in frame 1.
INSTANTIATE_TEST_SUITE_P(
    AllWaits, RoutineWaits,
    ::testing::Values(
        WaitCase{"NextFrame", [] { return Await(engine::NextFrame()); }, 1.0f, 1},
        WaitCase{"EndOfFrameIsTheSameFrame", [] { return Await(engine::EndOfFrame()); }, 1.0f, 0},
        WaitCase{"GameSeconds", [] { return Await(engine::WaitSeconds(0.25f)); }, 1.0f, 4},
        WaitCase{"GameSecondsAtDoubleSpeed", [] { return Await(engine::WaitSeconds(0.25f)); }, 2.0f,
                 2},
        WaitCase{"GameSecondsPaused", [] { return Await(engine::WaitSeconds(0.25f)); }, 0.0f, -1},
        WaitCase{"ZeroSecondsIsNextFrame", [] { return Await(engine::WaitSeconds(0.0f)); }, 1.0f,
                 1},
        WaitCase{"RealSeconds", [] { return Await(engine::WaitRealSeconds(0.25f)); }, 1.0f, 4},
        WaitCase{"RealSecondsPaused", [] { return Await(engine::WaitRealSeconds(0.25f)); }, 0.0f,
                 4}),
    [](const ::testing::TestParamInfo<WaitCase>& caseInfo) { return caseInfo.param.name; });

TEST(Routine, StartRunsAtOnceUpToTheFirstWait) {
    std::vector<std::string> steps;
    // The vector is passed as a parameter instead of being captured: parameters are kept in the
    // coroutine frame, while captures stay in the lambda object, which would then have to outlive
    // the routine.
    auto routine = [](std::vector<std::string>& out) -> Routine {
        out.push_back("before");
        co_await engine::NextFrame();
        out.push_back("after");
    };
    auto& host = GameObject::Create("Host").AddComponent<Host>();
    const engine::RoutineHandle handle = host.StartRoutine(routine(steps));
    // No frame has run yet, so the first part ran inside StartRoutine itself.
    EXPECT_EQ(steps, (std::vector<std::string>{"before"}));
    EXPECT_TRUE(handle.IsRunning());
    Frame::Step(StepSeconds);
    EXPECT_EQ(steps, (std::vector<std::string>{"before", "after"}));
    EXPECT_FALSE(handle.IsRunning());
}

TEST(Routine, WaitUntilAndWaitWhileCheckEachFrameAfterTheUpdates) {
    bool ready = false;
    std::int64_t untilAt = -1;
    std::int64_t whileAt = -1;
    auto until = [](bool& flag, std::int64_t& at) -> Routine {
        co_await engine::WaitUntil([&flag] { return flag; });
        at = Time::frameCount();
    };
    auto whileNot = [](bool& flag, std::int64_t& at) -> Routine {
        // Waits while the flag is false, which is the same condition as the WaitUntil above seen
        // from the other side, so both must end together.
        co_await engine::WaitWhile([&flag] { return !flag; });
        at = Time::frameCount();
    };
    auto& host = GameObject::Create("Host").AddComponent<Host>();
    host.StartRoutine(until(ready, untilAt));
    host.StartRoutine(whileNot(ready, whileAt));
    // The flag is true during frame 3 only. A check after the updates sees it in frame 3; a check
    // before them would first see it in frame 4, left over from the frame before.
    host.onUpdate = [&ready](Host&) { ready = Time::frameCount() == 3; };
    for (int frame = 0; frame < 6; ++frame) {
        Frame::Step(StepSeconds);
    }
    EXPECT_EQ(untilAt, 3);
    EXPECT_EQ(whileAt, 3);
}

TEST(Routine, ConditionThatThrowsOrStopsItsOwnRoutineEndsItSafely) {
    testsupport::ExpectError failed("no race data");
    engine::LogCapture capture;
    auto throwing = []() -> Routine {
        co_await engine::WaitUntil([]() -> bool { throw std::runtime_error("no race data"); });
    };
    auto selfStopping = [](Host& self) -> Routine {
        co_await engine::WaitUntil([&self] {
            // Deactivating the owner stops the routine while its own condition is being evaluated.
            // The true returned afterwards must not resume it, so the stop outranks the answer.
            self.gameObject().SetActive(false);
            return true;
        });
        ADD_FAILURE() << "resumed after its owner was deactivated";
    };
    auto& thrower = GameObject::Create("Thrower").AddComponent<Host>();
    auto& stopper = GameObject::Create("Stopper").AddComponent<Host>();
    const auto thrown = thrower.StartRoutine(throwing());
    const auto stopped = stopper.StartRoutine(selfStopping(stopper));
    Frame::Step(StepSeconds);
    EXPECT_FALSE(thrown.IsRunning());
    EXPECT_FALSE(stopped.IsRunning());
    // The exception is turned into one error line naming the behaviour's type and its object, and
    // it does not escape from Frame::Step.
    EXPECT_EQ(
        capture.Count(engine::LogLevel::Error,
                      "routine: the wait condition of a routine of (anonymous namespace)::Host on "
                      "'Thrower' failed: no race data"),
        1u);
}

TEST(Routine, LoopingWaitsResumeOncePerFrame) {
    int nextFrames = 0;
    int endOfFrames = 0;
    auto everyFrame = [](int& count) -> Routine {
        // The loop has no exit, so the wait is what hands control back; a NextFrame that resumed
        // within the same frame would push the count above one per frame.
        for (;;) {
            ++count;
            co_await engine::NextFrame();
        }
    };
    auto everyEnd = [](int& count) -> Routine {
        for (;;) {
            co_await engine::EndOfFrame();
            ++count;
        }
    };
    auto& host = GameObject::Create("Host").AddComponent<Host>();
    host.StartRoutine(everyFrame(nextFrames));
    host.StartRoutine(everyEnd(endOfFrames));
    for (int frame = 0; frame < 5; ++frame) {
        Frame::Step(StepSeconds);
    }
    // The first count happens inside StartRoutine, before any wait, and the other five come from
    // the frames. The loop below waits before it counts, so it reaches only 5.
    EXPECT_EQ(nextFrames, 1 + 5);
    EXPECT_EQ(endOfFrames, 5);
}

Routine Inner(std::vector<std::string>& steps) {
    steps.push_back("inner start");
    co_await engine::NextFrame();
    steps.push_back("inner end");
}

Routine Outer(std::vector<std::string>& steps) {
    steps.push_back("outer start");
    // Awaiting a Routine starts it at once and resumes this one in the very frame the inner one
    // ends, with no extra frame in between.
    co_await Inner(steps);
    steps.push_back("outer after inner");
    co_await Inner(steps);
    steps.push_back("outer end");
}

TEST(Routine, AwaitingARoutineRunsItNestedToItsEnd) {
    std::vector<std::string> steps;
    auto& host = GameObject::Create("Host").AddComponent<Host>();
    const auto handle = host.StartRoutine(Outer(steps));
    // Starting logs the outer and the first inner start. The first step ends that inner run,
    // passes through the outer routine and starts the second; the second step ends both. Two
    // NextFrame waits therefore cost exactly two steps.
    Frame::Step(StepSeconds);
    Frame::Step(StepSeconds);
    EXPECT_EQ(steps, (std::vector<std::string>{"outer start", "inner start", "inner end",
                                               "outer after inner", "inner start", "inner end",
                                               "outer end"}));
    EXPECT_FALSE(handle.IsRunning());
}

TEST(Routine, ExceptionOfANestedRoutineReachesTheOuterOneAndIsLoggedWhenUncaught) {
    auto failing = []() -> Routine {
        // Waiting first means the throw happens on a resume during a frame, not inside
        // StartRoutine.
        co_await engine::NextFrame();
        throw std::runtime_error("no such lane");
    };
    // The inner lambda is captured, so this lambda object must stay alive until the routine has
    // used it; as a local of the test it outlives the step below.
    auto catching = [failing](std::string& caught) -> Routine {
        try {
            co_await failing();
        } catch (const std::runtime_error& error) {
            // Copies the text out, since the exception object is gone after the handler.
            caught = error.what();
        }
    };
    auto uncaught = [failing]() -> Routine { co_await failing(); };
    std::string caught;
    testsupport::ExpectError uncaughtLogged("no such lane");
    engine::LogCapture capture;
    auto& host = GameObject::Create("Host").AddComponent<Host>();
    host.StartRoutine(catching(caught));
    const auto failed = host.StartRoutine(uncaught());
    Frame::Step(StepSeconds);
    EXPECT_EQ(caught, "no such lane");
    EXPECT_FALSE(failed.IsRunning());
    // Both routines throw the same error, but only the uncaught one is logged, hence a count of 1.
    EXPECT_EQ(
        capture.Count(engine::LogLevel::Error,
                      "routine: a routine of (anonymous namespace)::Host on 'Host' failed: no such "
                      "lane"),
        1u);
}

Routine HoldGuards(int& alive, int& resumed) {
    // Lives as long as this routine's frame. Together with the guard in the nested routine it
    // makes alive equal 2 while suspended, so a test can see whether both frames were destroyed or
    // only the inner one.
    Guard outer(alive);
    for (;;) {
        auto nested = [](int& alive2, int& resumed2) -> Routine {
            Guard inner(alive2);
            // Far longer than the single frame these tests step, so the increment below is reached
            // only if a stopped routine is wrongly resumed.
            co_await engine::WaitSeconds(100.0f);
            ++resumed2;
        };
        co_await nested(alive, resumed);
    }
}

TEST(Routine, StoppingDestroysTheSuspendedFramesWithTheirLocals) {
    int alive = 0;
    int resumed = 0;
    auto& host = GameObject::Create("Host").AddComponent<Host>();
    const auto handle = host.StartRoutine(HoldGuards(alive, resumed));
    EXPECT_EQ(alive, 2);
    host.StopRoutine(handle);
    // Read straight after the stop, with no frame in between: the frames and their guards are
    // destroyed inside StopRoutine.
    EXPECT_EQ(alive, 0);
    EXPECT_FALSE(handle.IsRunning());
    host.StopRoutine(handle);  // a stale handle is ignored
    Frame::Step(StepSeconds);
    EXPECT_EQ(resumed, 0);
}

TEST(Routine, StopRoutineIgnoresHandlesOfOtherOwners) {
    int alive = 0;
    int resumed = 0;
    auto& owner = GameObject::Create("Owner").AddComponent<Host>();
    auto& other = GameObject::Create("Other").AddComponent<Host>();
    const auto handle = owner.StartRoutine(HoldGuards(alive, resumed));
    // The handle is valid but belongs to another behaviour, so neither this call nor the one below
    // may touch the routine.
    other.StopRoutine(handle);
    other.StopAllRoutines();
    EXPECT_TRUE(handle.IsRunning());
    owner.StopAllRoutines();
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_EQ(alive, 0);
}

// How an owner's routines fare when the owner changes.
struct OwnerCase {
    const char* name;
    // Applied between frames, once the routine is suspended in its nested wait.
    std::function<void(Host&)> change;
    bool stillRunning;
};

class RoutineOwner : public ::testing::TestWithParam<OwnerCase> {};

TEST_P(RoutineOwner, RoutinesEndWithTheirOwnerButNotWithDisabling) {
    int alive = 0;
    int resumed = 0;
    // Needed by the ParentDeactivated case, where the host's own active flag is left alone and the
    // change reaches it from above.
    GameObject& parent = GameObject::Create("Parent");
    auto& host = GameObject::Create("Host", parent).AddComponent<Host>();
    const auto handle = host.StartRoutine(HoldGuards(alive, resumed));
    GetParam().change(host);
    // One frame runs before the checks, so a change that takes effect only during a frame is
    // covered as well.
    Frame::Step(StepSeconds);
    EXPECT_EQ(handle.IsRunning(), GetParam().stillRunning);
    // Either both nested frames survive or neither does; a count of 1 would mean that only part of
    // the chain was destroyed.
    EXPECT_EQ(alive, GetParam().stillRunning ? 2 : 0);
    if (GetParam().stillRunning) {
        host.StopAllRoutines();  // its guards point at this test's locals
    }
}

// Destruction and deactivation, direct or through the parent, end the routines. Disabling the
// behaviour does not: its routine stays suspended and must be stopped explicitly.
INSTANTIATE_TEST_SUITE_P(
    Changes, RoutineOwner,
    ::testing::Values(
        OwnerCase{"Destroyed", [](Host& h) { engine::Destroy(h); }, false},
        OwnerCase{"ObjectDestroyed", [](Host& h) { engine::Destroy(h.gameObject()); }, false},
        OwnerCase{"ObjectDeactivated", [](Host& h) { h.gameObject().SetActive(false); }, false},
        OwnerCase{"ParentDeactivated", [](Host& h) { h.gameObject().Parent()->SetActive(false); },
                  false},
        OwnerCase{"BehaviourDisabled", [](Host& h) { h.SetEnabled(false); }, true}),
    [](const ::testing::TestParamInfo<OwnerCase>& caseInfo) { return caseInfo.param.name; });

TEST(Routine, RoutineOfAnOwnerAwaitingDestructionDoesNotResume) {
    int steps = 0;
    auto counting = [](int& count) -> Routine {
        for (;;) {
            co_await engine::NextFrame();
            ++count;
        }
    };
    auto& host = GameObject::Create("Host").AddComponent<Host>();
    host.StartRoutine(counting(steps));
    // The object is marked for destruction in Update, in the same frame in which the NextFrame
    // wait falls due. The count of 0 shows that the pending destruction already blocks the resume.
    host.onUpdate = [](Host& self) { engine::Destroy(self.gameObject()); };
    Frame::Step(StepSeconds);
    EXPECT_EQ(steps, 0);
}

TEST(Routine, RoutineThatDeactivatesItsOwnObjectEndsAtItsNextWait) {
    int after = 0;
    auto selfStopping = [](Host& self, int& count) -> Routine {
        self.gameObject().SetActive(false);
        ++count;  // still runs: the routine ends at its next wait
        co_await engine::NextFrame();
        ++count;
    };
    auto& host = GameObject::Create("Host").AddComponent<Host>();
    const auto handle = host.StartRoutine(selfStopping(host, after));
    // The routine reached its next wait within StartRoutine, so the handle has already ended when
    // it is returned.
    EXPECT_FALSE(handle.IsRunning());
    // Activating the object again must not revive the routine: one more frame leaves the count at
    // 1.
    host.gameObject().SetActive(true);
    Frame::Step(StepSeconds);
    EXPECT_EQ(after, 1);
}

TEST(Routine, RoutineThatStopsAllOfItsOwnersRoutinesEndsAtItsNextWait) {
    int after = 0;
    auto selfStopping = [](Host& self, int& count) -> Routine {
        co_await engine::NextFrame();
        // Called from inside a routine that is itself on the list being stopped. Its frame is
        // still executing, so it carries on to the next wait and ends there.
        self.StopAllRoutines();
        co_await engine::NextFrame();
        ++count;
    };
    auto& host = GameObject::Create("Host").AddComponent<Host>();
    const auto handle = host.StartRoutine(selfStopping(host, after));
    Frame::Step(StepSeconds);
    // The second step is the one in which the last wait would have ended, had the routine survived
    // the stop.
    Frame::Step(StepSeconds);
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_EQ(after, 0);
}

TEST(Routine, StartOnAnInactiveObjectLogsAndReturnsANullHandle) {
    engine::LogCapture capture;
    int alive = 0;
    int resumed = 0;
    auto& host = GameObject::Create("Sleeping").AddComponent<Host>();
    host.gameObject().SetActive(false);
    // Calling the coroutine only creates it. Its body starts in StartRoutine, which refuses here,
    // so the first guard is never made.
    const auto handle = host.StartRoutine(HoldGuards(alive, resumed));
    EXPECT_TRUE(handle.IsNull());
    EXPECT_EQ(alive, 0) << "the routine never ran";
    EXPECT_EQ(capture.Count(engine::LogLevel::Warning, "'Sleeping' is inactive"), 1u);
}

TEST(Routine, RoutineStartedFromARoutineRunsIndependently) {
    std::vector<std::string> steps;
    auto child = [](std::vector<std::string>& out) -> Routine {
        out.push_back("child waits");
        co_await engine::NextFrame();
        out.push_back("child resumes");
    };
    auto parent = [child](Host& self, std::vector<std::string>& out) -> Routine {
        // The child runs up to its first wait inside this call, then control returns to the
        // parent.
        self.StartRoutine(child(out));
        out.push_back("parent goes on");
        co_await engine::EndOfFrame();
        out.push_back("parent ends");
    };
    auto& host = GameObject::Create("Host").AddComponent<Host>();
    host.StartRoutine(parent(host, steps));
    Frame::Step(StepSeconds);
    // Both waits end in the same step, but NextFrame waits resume before EndOfFrame ones, so the
    // child finishes first.
    EXPECT_EQ(steps, (std::vector<std::string>{"child waits", "parent goes on", "child resumes",
                                               "parent ends"}));
}

}  // namespace
