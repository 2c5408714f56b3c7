// The order of one frame and the clocks it advances.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/frame.h"
#include "tests/engine/core/Recorder.h"
#include "tests/support/ExpectError.h"

namespace {

using coretest::StepSeconds;
using engine::Frame;
using engine::GameObject;
using engine::Time;

using Markers = std::vector<std::string>;

// Leaves a marker "<step>@<frame>" in every step of the frame it is armed for.
class FrameProbe : public engine::Behaviour {
public:
    explicit FrameProbe(Markers& markers) : _markers(&markers) {}

    // When set, the next Update sets up work for every later step of its frame.
    bool armed = false;
    // Dereferenced without a null check by the armed Update, so it must point at a live object
    // before armed is set.
    GameObject* doomed = nullptr;

    // The frame number is read at the moment of the call, so the marker also shows that the clocks
    // have not advanced yet. A step that ran after them in the second frame would read "@2"
    // instead of "@1".
    void Mark(const std::string& step) {
        _markers->push_back(step + "@" + std::to_string(Time::frameCount()));
    }

    // Public because the test starts it from outside, between frames. It resumes in the next
    // frame's routine step and sets _routineRan, which LateUpdate reads later in that same frame.
    engine::Routine NextFrameRoutine() {
        co_await engine::NextFrame();
        Mark("Routine");
        _routineRan = true;
    }

protected:
    void Update() override {
        if (!armed) {
            return;
        }
        // Cleared first, so one arming sets up work for a single frame and later Updates return
        // early.
        armed = false;
        Mark("Update");
        // The scene load is asked for before the destruction, yet the test expects "Destroy" ahead
        // of "SceneLoad". The order seen is therefore the frame's own and not the order of these
        // calls.
        StartRoutine(WaitForFrameEnd());
        engine::SceneManager::LoadScene("next");
        engine::Destroy(*doomed);
    }
    void LateUpdate() override {
        // LateUpdate is called in frames without a resumed routine too, and the flag keeps those
        // from leaving a marker.
        if (_routineRan) {
            Mark("LateUpdate");
            _routineRan = false;
        }
    }

private:
    // Started by the armed Update, it sleeps through the rest of the callbacks and marks after the
    // render hook has run.
    engine::Routine WaitForFrameEnd() {
        co_await engine::EndOfFrame();
        Mark("EndOfFrame");
    }

    Markers* _markers;
    bool _routineRan = false;
};

class Doomed : public engine::Behaviour {
public:
    explicit Doomed(FrameProbe& probe) : _probe(&probe) {}

protected:
    // Writes through the probe, so the probe must still be alive when the doomed object is torn
    // down.
    void OnDestroy() override { _probe->Mark("Destroy"); }

private:
    FrameProbe* _probe;
};

TEST(Frame, StepsRunInTheDocumentedOrder) {
    Markers markers;
    // The loader writes its marker directly and runs when the load is carried out, not when
    // LoadScene is called.
    engine::SceneManager::RegisterScene("next", [&markers](engine::Scene&) {
        markers.push_back("SceneLoad@" + std::to_string(Time::frameCount()));
    });
    GameObject& holder = GameObject::Create("Probe");
    // Keeps the probe's object across the load of "next", since the hooks and the doomed object
    // refer to the probe.
    engine::SceneManager::DontDestroyOnLoad(holder);
    auto& probe = holder.AddComponent<FrameProbe>(markers);
    GameObject& doomed = GameObject::Create("Doomed");
    doomed.AddComponent<Doomed>(probe);
    probe.doomed = &doomed;

    Frame::SetPollInputHook([&] { probe.Mark("PollInput"); });
    Frame::SetRenderHook([&] { probe.Mark("Render"); });
    Frame::Step(StepSeconds);  // frame 0: everything starts
    // Drops "PollInput@0" and "Render@0", which the hooks left while the probe was still unarmed.
    markers.clear();

    // Work for frame 1 is set up from outside and by frame 1's own Update.
    probe.Invoke(0.0f, [&] { probe.Mark("DelayedCall"); });
    // Waits on NextFrame from between two frames, so it resumes in frame 1, after that frame's
    // Update.
    probe.StartRoutine(probe.NextFrameRoutine());
    probe.armed = true;
    Frame::Step(StepSeconds);
    EXPECT_EQ(markers,
              (Markers{"PollInput@1", "DelayedCall@1", "Update@1", "Routine@1", "LateUpdate@1",
                       "Render@1", "EndOfFrame@1", "Destroy@1", "SceneLoad@1"}));
    // Two steps have run, so the count is 2, although each marker of the second one says "@1".
    EXPECT_EQ(Time::frameCount(), 2) << "the clocks advance last";
    EXPECT_EQ(engine::SceneManager::ActiveScene().Name(), "next");
}

TEST(Frame, PhaseIsIdleBetweenFramesAndNamesTheStepDuringOne) {
    // Reads the phase from inside two callbacks. The checks of IsRunning before and after the step
    // cover the time between frames.
    struct PhaseProbe : engine::Behaviour {
        std::vector<Frame::Phase> seen;
        void Update() override { seen.push_back(Frame::CurrentPhase()); }
        void LateUpdate() override { seen.push_back(Frame::CurrentPhase()); }
    };
    auto& probe = GameObject::Create("Probe").AddComponent<PhaseProbe>();
    EXPECT_FALSE(Frame::IsRunning());
    Frame::Step(StepSeconds);
    EXPECT_EQ(probe.seen,
              (std::vector<Frame::Phase>{Frame::Phase::Update, Frame::Phase::LateUpdate}));
    EXPECT_FALSE(Frame::IsRunning());
}

// The time scale, real step and frame count are inputs. The rest is expected after the last frame:
// the two deltas belong to that frame alone, while the two times are sums over the frames.
struct ClockCase {
    const char* name;
    float timeScale;
    float realStep;
    int frames;
    float deltaTime;
    float unscaledDeltaTime;
    double time;
    double realtime;
};

class FrameClocks : public ::testing::TestWithParam<ClockCase> {};

TEST_P(FrameClocks, AdvanceByTheClampedScaledStep) {
    const ClockCase& c = GetParam();
    // Set before the first step, because a change made during a frame would not count until the
    // next one.
    Time::SetTimeScale(c.timeScale);
    for (int i = 0; i < c.frames; ++i) {
        Frame::Step(c.realStep);
    }
    EXPECT_FLOAT_EQ(Time::deltaTime(), c.deltaTime);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), c.unscaledDeltaTime);
    EXPECT_DOUBLE_EQ(Time::timeAsDouble(), c.time);
    EXPECT_DOUBLE_EQ(Time::realtimeSinceStartupAsDouble(), c.realtime);
    // Unscaled time ignores the time scale but adds up the clamped step, which sets it apart from
    // real time. In "Stall" it reaches 2 * 0.1 = 0.2 s while real time reaches 4 s.
    EXPECT_DOUBLE_EQ(Time::unscaledTimeAsDouble(),
                     c.frames * static_cast<double>(c.unscaledDeltaTime));
    EXPECT_EQ(Time::frameCount(), c.frames);
}

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

// Steps of 0.0625 are exact in binary, so eight of them sum to exactly 0.5, and to 1.0 at double
// scale. The value 0.1f is not exact, so "Stall" widens the float itself rather than writing 0.2.
// Negative and NaN steps add no time but still count as frames.
INSTANTIATE_TEST_SUITE_P(
    Steps, FrameClocks,
    ::testing::Values(ClockCase{"Normal", 1.0f, 0.0625f, 8, 0.0625f, 0.0625f, 0.5, 0.5},
                      ClockCase{"Double", 2.0f, 0.0625f, 8, 0.125f, 0.0625f, 1.0, 0.5},
                      ClockCase{"Paused", 0.0f, 0.0625f, 8, 0.0f, 0.0625f, 0.0, 0.5},
                      // A 2 s stall simulates at most 0.1 s but counts fully as real time.
                      ClockCase{"Stall", 1.0f, 2.0f, 2, 0.1f, 0.1f, 2 * static_cast<double>(0.1f),
                                4.0},
                      ClockCase{"Backwards", 1.0f, -0.5f, 3, 0.0f, 0.0f, 0.0, 0.0},
                      ClockCase{"NotANumber", 1.0f, NaN, 3, 0.0f, 0.0f, 0.0, 0.0}),
    [](const ::testing::TestParamInfo<ClockCase>& caseInfo) { return caseInfo.param.name; });

TEST(Frame, TimeScaleChangedDuringAFrameAppliesFromTheNext) {
    struct Pauser : engine::Behaviour {
        // Starts at a value no frame can produce, since steps are clamped to zero or more, so an
        // Update that never ran would show.
        float deltaSeen = -1.0f;
        void Update() override {
            Time::SetTimeScale(0.0f);
            // Read after the scale was set to 0, yet the first frame must still give its full
            // step: the delta is fixed before Update runs.
            deltaSeen = Time::deltaTime();
        }
    };
    auto& pauser = GameObject::Create("Pause").AddComponent<Pauser>();
    Frame::Step(StepSeconds);
    EXPECT_FLOAT_EQ(pauser.deltaSeen, StepSeconds);
    EXPECT_DOUBLE_EQ(Time::timeAsDouble(), StepSeconds)
        << "the frame that paused still ran its step";
    // The pause now takes effect, so the delta is 0 and game time stays at one step.
    Frame::Step(StepSeconds);
    EXPECT_FLOAT_EQ(pauser.deltaSeen, 0.0f);
    EXPECT_DOUBLE_EQ(Time::timeAsDouble(), StepSeconds);
}

TEST(Frame, InvalidTimeScaleIsRefusedWithAnError) {
    testsupport::ExpectError refused("time: a time scale of");
    engine::LogCapture capture;
    // A scale other than 1 shows that a refused value leaves the old one in place rather than
    // resetting it to normal speed.
    Time::SetTimeScale(0.5f);
    for (const float bad : {-1.0f, NaN, std::numeric_limits<float>::infinity()}) {
        Time::SetTimeScale(bad);
    }
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f);
    // One error for each of the three refused values: negative, NaN and infinite.
    EXPECT_EQ(capture.Count(engine::LogLevel::Error, "time: a time scale of"), 3u);
}

TEST(Frame, HeadlessStepIsTheFixedDeltaTime) {
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 1.0f / 60.0f);
    // Feeds the fixed step in as the real step. At 1/60 s it lies under the 0.1 s clamp, so it
    // comes back unchanged as the delta.
    Frame::Step(Time::fixedDeltaTime());
    EXPECT_FLOAT_EQ(Time::deltaTime(), Frame::HeadlessStepSeconds);
}

TEST(Frame, ThrowingHookIsLoggedAndTheFrameCompletes) {
    testsupport::ExpectError failed("frame: the input hook failed: pad unplugged");
    engine::LogCapture capture;
    // Input is polled before the callbacks, so the exception strikes early in the frame. The count
    // of 1 shows that the clocks still advanced, and the phase must be idle again.
    Frame::SetPollInputHook([] { throw std::runtime_error("pad unplugged"); });
    Frame::Step(StepSeconds);
    EXPECT_EQ(capture.Count(engine::LogLevel::Error, "frame: the input hook failed: pad unplugged"),
              1u);
    EXPECT_EQ(Time::frameCount(), 1);
    EXPECT_FALSE(Frame::IsRunning());
}

}  // namespace
