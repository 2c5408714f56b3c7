// Clock holds: the game clock stands while any hold is in force, whatever time scale is set
// meanwhile; real-time work goes on; a modal layer holds while it is open.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/ModalLayer.h"
#include "engine/core/Process.h"
#include "engine/core/Time.h"
#include "engine/core/frame.h"
#include "tests/engine/core/Recorder.h"

namespace {

using coretest::StepSeconds;
using engine::ClockHold;
using engine::Frame;
using engine::GameObject;
using engine::Time;

void StepFrames(int count) {
    for (int i = 0; i < count; ++i) {
        Frame::Step(StepSeconds);
    }
}

// Starts one wait of every kind and a delayed call on each clock, all due 0.5 s from now, and
// notes the frame each one ends in.
class Waiter : public engine::Behaviour {
public:
    std::map<std::string, std::int64_t> doneAt;

    void Arm() {
        constexpr float Delay = 0.5f;
        StartRoutine(Wait("game seconds", engine::WaitSeconds(Delay)));
        StartRoutine(Wait("real seconds", engine::WaitRealSeconds(Delay)));
        StartRoutine(Wait("unheld real seconds", engine::WaitUnheldRealSeconds(Delay)));
        Invoke(Delay, [this] { doneAt["game call"] = Time::frameCount(); });
        InvokeRealtime(Delay, [this] { doneAt["real call"] = Time::frameCount(); });
    }

private:
    template <typename W>
    engine::Routine Wait(std::string name, W wait) {
        co_await wait;
        doneAt[name] = Time::frameCount();
    }
};

TEST(ClockHold, TheGameClockStandsWhateverScaleIsSetAndTheLastScaleComesBack) {
    StepFrames(4);
    ASSERT_EQ(Time::unheldRealtimeAsDouble(), Time::realtimeSinceStartupAsDouble());
    const double gameBefore = Time::timeAsDouble();
    const double realBefore = Time::realtimeSinceStartupAsDouble();
    {
        ClockHold hold;
        EXPECT_TRUE(Time::IsClockHeld());
        EXPECT_EQ(Time::timeScale(), 0.0f);
        // What the ride's countdown end and the dialogs do beneath a modal layer.
        Time::SetTimeScale(1.0f);
        StepFrames(4);
        Time::SetTimeScale(0.5f);
        StepFrames(4);
        EXPECT_EQ(Time::timeAsDouble(), gameBefore);
        EXPECT_EQ(Time::deltaTime(), 0.0f);
        EXPECT_EQ(Time::timeScale(), 0.0f);
        EXPECT_EQ(Time::requestedTimeScale(), 0.5f);
        // Real time runs on; the real clock outside holds does not.
        EXPECT_EQ(Time::realtimeSinceStartupAsDouble(), realBefore + 8 * StepSeconds);
        EXPECT_EQ(Time::unheldRealtimeAsDouble(), realBefore);
        EXPECT_EQ(Time::unscaledDeltaTime(), StepSeconds);
    }
    EXPECT_FALSE(Time::IsClockHeld());
    EXPECT_EQ(Time::timeScale(), 0.5f);
    StepFrames(2);
    EXPECT_EQ(Time::timeAsDouble(), gameBefore + 2 * 0.5 * StepSeconds);
    EXPECT_EQ(Time::unheldRealtimeAsDouble(), realBefore + 2 * StepSeconds);
}

TEST(ClockHold, HoldsCountAndAReleasedOrMovedHoldGivesBackOnlyOnce) {
    std::vector<ClockHold> holds;
    holds.emplace_back();
    holds.emplace_back();
    holds.front().Release();
    holds.front().Release();  // a second release of the same hold frees nothing
    EXPECT_TRUE(Time::IsClockHeld());
    ClockHold moved = std::move(holds.back());
    holds.clear();  // the moved-from hold holds nothing
    EXPECT_TRUE(Time::IsClockHeld());
    EXPECT_TRUE(moved.IsHolding());
    moved = ClockHold();  // the old hold goes, the new one holds
    EXPECT_TRUE(Time::IsClockHeld());
    moved.Release();
    EXPECT_FALSE(Time::IsClockHeld());
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST(ClockHold, AHoldOfAnEarlierProcessReleasesNothingOfTheNextOne) {
    ClockHold old;
    engine::Process::Reset();
    EXPECT_FALSE(Time::IsClockHeld());
    ClockHold current;
    old.Release();
    EXPECT_TRUE(Time::IsClockHeld());
}

TEST(ClockHold, GameWaitsAndCallsWaitWhileRealOnesGoOn) {
    auto& waiter = GameObject::Create("Waiter").AddComponent<Waiter>();
    waiter.Arm();
    auto hold = std::make_unique<ClockHold>();
    StepFrames(16);  // 1 s held
    const std::map<std::string, std::int64_t> realOnly{
        {"real call", 8}, {"real seconds", 8}};  // 0.5 s of 1/16 s frames: the ninth frame
    EXPECT_EQ(waiter.doneAt, realOnly);
    hold.reset();
    StepFrames(16);
    const std::map<std::string, std::int64_t> all{{"real call", 8},
                                                  {"real seconds", 8},
                                                  {"game call", 24},
                                                  {"game seconds", 24},
                                                  {"unheld real seconds", 24}};
    EXPECT_EQ(waiter.doneAt, all);
}

TEST(ModalLayer, HoldsWhileItsObjectIsActiveAndItIsEnabled) {
    auto& root = GameObject::Create("Dialog");
    auto& layer = root.AddComponent<engine::ModalLayer>();
    EXPECT_TRUE(Time::IsClockHeld());
    struct Step {
        const char* what;
        void (*act)(GameObject&, engine::ModalLayer&);
        bool held;
    };
    const Step steps[] = {
        {"hidden", [](GameObject& o, engine::ModalLayer&) { o.SetActive(false); }, false},
        {"shown", [](GameObject& o, engine::ModalLayer&) { o.SetActive(true); }, true},
        {"disabled", [](GameObject&, engine::ModalLayer& l) { l.SetEnabled(false); }, false},
        {"enabled", [](GameObject&, engine::ModalLayer& l) { l.SetEnabled(true); }, true},
    };
    for (const Step& step : steps) {
        step.act(root, layer);
        EXPECT_EQ(Time::IsClockHeld(), step.held) << step.what;
        EXPECT_EQ(layer.IsHolding(), step.held) << step.what;
    }
    // Two layers open at once: the clock runs only when both have gone.
    auto& second = GameObject::Create("Advert");
    second.AddComponent<engine::ModalLayer>();
    engine::Destroy(root);
    StepFrames(1);
    EXPECT_TRUE(Time::IsClockHeld());
    engine::Destroy(second);
    StepFrames(1);
    EXPECT_FALSE(Time::IsClockHeld());
}

}  // namespace
