// The application's pause and resume: each change raised once, the game's clock held while the
// application is away, the time scale of the game in force again when its return is heard.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/core/frame.h"
#include "tests/engine/core/Recorder.h"

namespace {

using coretest::StepSeconds;
using engine::Application;
using engine::Time;

void StepFrames(int count) {
    for (int i = 0; i < count; ++i) {
        engine::Frame::Step(StepSeconds);
    }
}

struct Heard {
    bool paused;
    float timeScale;  // as the handler read it
};

TEST(Application, EachChangeIsRaisedOnceAndTheClockIsHeldWhileAway) {
    std::vector<Heard> heard;
    auto token = Application::applicationPaused.Add([&](bool paused) {
        heard.push_back({paused, Time::timeScale()});
    });
    Time::SetTimeScale(0.5f);
    StepFrames(2);
    const double gameBefore = Time::timeAsDouble();
    const double realBefore = Time::realtimeSinceStartupAsDouble();

    // Focus lost, then minimised, then hidden: one pause.
    Application::Pause();
    Application::Pause();
    Application::Pause();
    EXPECT_TRUE(Application::IsPaused());
    StepFrames(8);
    EXPECT_EQ(Time::timeAsDouble(), gameBefore);
    EXPECT_EQ(Time::realtimeSinceStartupAsDouble(), realBefore + 8 * StepSeconds);
    Time::SetTimeScale(1.0f);  // set while away: in force on the return
    Application::Resume();
    Application::Resume();
    EXPECT_FALSE(Application::IsPaused());
    StepFrames(2);
    EXPECT_EQ(Time::timeAsDouble(), gameBefore + 2 * StepSeconds);

    ASSERT_EQ(heard.size(), 2u);
    EXPECT_TRUE(heard[0].paused);
    EXPECT_EQ(heard[0].timeScale, 0.0f);
    EXPECT_FALSE(heard[1].paused);
    EXPECT_EQ(heard[1].timeScale, 1.0f);
    Application::applicationPaused.Remove(token);
}

}  // namespace
