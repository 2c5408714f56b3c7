// Delayed calls: due times on the game and real clocks, cancelling, repeating,
// and ending with their owner.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/frame.h"
#include "tests/engine/core/Recorder.h"
#include "tests/support/ExpectError.h"

namespace {

using coretest::StepSeconds;
using engine::Frame;
using engine::GameObject;
using engine::Time;

// Delayed calls belong to a behaviour, and this one has no callbacks that could disturb the
// counts.
class Host : public engine::Behaviour {};

void StepFrames(int count) {
    for (int i = 0; i < count; ++i) {
        Frame::Step(StepSeconds);
    }
}

// The realtime flag chooses between InvokeRealtime and Invoke; the delay is in seconds of the
// chosen clock.
struct DelayCase {
    const char* name;
    bool realtime;
    float timeScale;
    float delaySeconds;
    std::int64_t runsInFrame;  // -1: not within the 20 frames run
};

class InvokeDelays : public ::testing::TestWithParam<DelayCase> {};

// Asked for between frames at time 0; frames of 1/16 s, frame k at time k/16.
TEST_P(InvokeDelays, RunInTheFrameTheyFallDue) {
    const DelayCase& c = GetParam();
    Time::SetTimeScale(c.timeScale);
    auto& host = GameObject::Create("Host").AddComponent<Host>();
    std::vector<std::int64_t> ranAt;
    // The frame count advances last in a frame, so a call records the number of the frame it runs
    // in.
    auto record = [&ranAt] { ranAt.push_back(Time::frameCount()); };
    const auto token = c.realtime ? host.InvokeRealtime(c.delaySeconds, record)
                                  : host.Invoke(c.delaySeconds, record);
    EXPECT_TRUE(host.IsInvoking(token));
    StepFrames(20);
    if (c.runsInFrame < 0) {
        // A call that is not due stays pending: its token must still be live after the 20 frames.
        EXPECT_TRUE(ranAt.empty());
        EXPECT_TRUE(host.IsInvoking(token));
    } else {
        // Comparing the whole list also proves that the call ran just once. Its token is dead
        // afterwards.
        EXPECT_EQ(ranAt, (std::vector<std::int64_t>{c.runsInFrame}));
        EXPECT_FALSE(host.IsInvoking(token));
    }
}

// A delay of 0.5 s is 8 frames of 1/16 s. At half speed each frame adds 1/32 s of game time, so
// the call falls due in frame 16, and at scale 0 it is never reached. The real clock ignores the
// scale, so "RealPaused" still runs in frame 8.
INSTANTIATE_TEST_SUITE_P(Clocks, InvokeDelays,
                         ::testing::Values(DelayCase{"Game", false, 1.0f, 0.5f, 8},
                                           DelayCase{"GameAtHalfSpeed", false, 0.5f, 0.5f, 16},
                                           DelayCase{"GamePaused", false, 0.0f, 0.5f, -1},
                                           DelayCase{"GameNoDelay", false, 1.0f, 0.0f, 0},
                                           DelayCase{"Real", true, 1.0f, 0.5f, 8},
                                           DelayCase{"RealPaused", true, 0.0f, 0.5f, 8}),
                         [](const ::testing::TestParamInfo<DelayCase>& caseInfo) {
                             return caseInfo.param.name;
                         });

TEST(Invoke, CallsDueInTheSameFrameRunByDueTimeThenByCallOrder) {
    auto& host = GameObject::Create("Host").AddComponent<Host>();
    std::string order;
    // Asked for ahead of "early", so call order alone would give the wrong string. The steps of
    // 0.1 s carry both 0.125 s calls into frame 2, where their equal due times leave call order to
    // decide.
    host.Invoke(0.125f, [&] { order += "late "; });
    host.Invoke(0.0625f, [&] { order += "early "; });
    host.Invoke(0.125f, [&] { order += "late-second "; });
    Frame::Step(0.1f);  // frame 0 at time 0
    Frame::Step(0.1f);  // frame 1 at time 0.1: "early" is due
    Frame::Step(0.1f);  // frame 2 at time 0.2: both "late" ones
    EXPECT_EQ(order, "early late late-second ");
}

TEST(Invoke, CancelledCallsDoNotRun) {
    auto& host = GameObject::Create("Host").AddComponent<Host>();
    // Each call adds a different power of ten, so the total tells which ones ran: 10 means the
    // second alone.
    int ran = 0;
    const auto first = host.Invoke(0.0f, [&] { ran += 1; });
    host.Invoke(0.0f, [&] { ran += 10; });
    host.CancelInvoke(first);
    EXPECT_FALSE(host.IsInvoking(first));
    StepFrames(1);
    EXPECT_EQ(ran, 10);

    host.Invoke(0.0f, [&] { ran += 100; });
    host.Invoke(1.0f, [&] { ran += 1000; });
    host.CancelAllInvokes();
    EXPECT_FALSE(host.IsInvoking());
    // The last of these frames starts more than 1 s after the call was asked for, so the long
    // delay would have run had it not been cancelled.
    StepFrames(20);
    EXPECT_EQ(ran, 10);
}

TEST(Invoke, CancelIgnoresTokensOfOtherOwners) {
    auto& owner = GameObject::Create("Owner").AddComponent<Host>();
    auto& other = GameObject::Create("Other").AddComponent<Host>();
    int ran = 0;
    const auto token = owner.Invoke(0.0f, [&] { ++ran; });
    // Neither cancel may reach a call of another behaviour, even when it is given that call's
    // valid token.
    other.CancelInvoke(token);
    other.CancelAllInvokes();
    EXPECT_FALSE(other.IsInvoking(token));
    StepFrames(1);
    EXPECT_EQ(ran, 1);
}

TEST(Invoke, RepeatingCallRunsEveryIntervalUntilItCancelsItself) {
    auto& host = GameObject::Create("Host").AddComponent<Host>();
    std::vector<std::int64_t> ranAt;
    // Declared before the call is made because the lambda captures it by reference. It is assigned
    // by the time the first run reads it, as no frame steps in between.
    engine::InvokeToken token;
    token = host.InvokeRepeating(0.25f, 0.125f, [&] {
        ranAt.push_back(Time::frameCount());
        if (ranAt.size() == 3) {
            host.CancelInvoke(token);
        }
    });
    StepFrames(20);
    // First due at 0.25 s, which is frame 4, then every 0.125 s or 2 frames: 4, 6, 8. The cancel
    // inside the third run prevents a run in frame 10.
    EXPECT_EQ(ranAt, (std::vector<std::int64_t>{4, 6, 8}));
    EXPECT_FALSE(host.IsInvoking(token));
}

TEST(Invoke, RepeatingCallWithoutIntervalRunsOncePerFrame) {
    auto& host = GameObject::Create("Host").AddComponent<Host>();
    int ran = 0;
    // With an interval of 0 the next run is due at once, yet it waits for the next frame, so five
    // frames give five runs and no endless loop.
    host.InvokeRepeating(0.0f, 0.0f, [&] { ++ran; });
    StepFrames(5);
    EXPECT_EQ(ran, 5);
}

TEST(Invoke, CallAskedForByADelayedCallRunsInTheNextFrame) {
    auto& host = GameObject::Create("Host").AddComponent<Host>();
    std::vector<std::int64_t> ranAt;
    // A named std::function lets the call ask for itself again through the reference capture. It
    // must outlive the frames below, which run it.
    std::function<void()> again = [&] {
        ranAt.push_back(Time::frameCount());
        if (ranAt.size() < 3) {
            host.Invoke(0.0f, again);
        }
    };
    host.Invoke(0.0f, again);
    // Two frames more than the three runs need, to show that the chain has ended.
    StepFrames(5);
    EXPECT_EQ(ranAt, (std::vector<std::int64_t>{0, 1, 2}));
}

// What becomes of a pending call when its owner changes.
struct OwnerCase {
    const char* name;
    // Applied once after the call was asked for and before any frame runs.
    std::function<void(Host&)> change;
    bool runs;
};

class InvokeOwner : public ::testing::TestWithParam<OwnerCase> {};

TEST_P(InvokeOwner, CallsEndWithTheirOwnerButGoOnWhileItIsInactive) {
    auto& host = GameObject::Create("Host").AddComponent<Host>();
    int ran = 0;
    // Due in frame 2. A destroyed owner is gone by the end of frame 0, so the call must end with
    // it, and five frames leave time for the others to run.
    host.Invoke(0.125f, [&] { ++ran; });
    GetParam().change(host);
    StepFrames(5);
    EXPECT_EQ(ran, GetParam().runs ? 1 : 0);
}

// Destroying either the behaviour or its object drops the call. Switching off either one does not,
// although it would stop Update.
INSTANTIATE_TEST_SUITE_P(
    Changes, InvokeOwner,
    ::testing::Values(
        OwnerCase{"Destroyed", [](Host& h) { engine::Destroy(h); }, false},
        OwnerCase{"ObjectDestroyed", [](Host& h) { engine::Destroy(h.gameObject()); }, false},
        OwnerCase{"ObjectDeactivated", [](Host& h) { h.gameObject().SetActive(false); }, true},
        OwnerCase{"BehaviourDisabled", [](Host& h) { h.SetEnabled(false); }, true}),
    [](const ::testing::TestParamInfo<OwnerCase>& caseInfo) { return caseInfo.param.name; });

TEST(Invoke, ThrowingCallIsLoggedAndOthersStillRun) {
    testsupport::ExpectError failed("offer missing");
    engine::LogCapture capture;
    auto& host = GameObject::Create("Host").AddComponent<Host>();
    int ran = 0;
    // Both calls are due at once and run in call order, so the exception comes before the call
    // that must still run.
    host.Invoke(0.0f, [] { throw std::runtime_error("offer missing"); });
    host.Invoke(0.0f, [&] { ++ran; });
    StepFrames(1);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(capture.Count(engine::LogLevel::Error,
                            "invoke: a delayed call of (anonymous namespace)::Host on 'Host' "
                            "failed: offer missing"),
              1u);
}

}  // namespace
