// Tweens: eased values reaching their end exactly, delays that read the start when they end,
// killing and completing, a destroyed target ending its tween quietly, the game and the real
// clock, a routine waiting for a tween, a newer tween replacing one of its kind, and tweens
// going on across a scene load.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Tween.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using engine::Ease;
using engine::Tween;

// Gives the tests one 50 x 50 panel to animate. It sits at the origin with its scale untouched, so
// expected values can be worked out from the tween's arguments alone.
class TweenTest : public uitest::UiFixture {
protected:
    // The base fixture goes first because Panel is handed canvasObject.
    void SetUp() override {
        UiFixture::SetUp();
        rect = &Panel("Badge", *canvasObject, {0, 0}, {50, 50});
    }
    // Not owned by the fixture: the pointer dangles once a test destroys the badge's object.
    engine::RectTransform* rect = nullptr;
};

TEST(EaseTest, CurvesRunFromZeroToOneWithTheirShapes) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // Worked values: out-quad at 0.5 is 1 - 0.5 * 0.5 = 0.75. In-out-quad at 0.25 is 2 * 0.25 *
    // 0.25 = 0.125, and at 0.75 it mirrors that to 1 - 0.125 = 0.875.
    const Case cases[] = {
        {Ease::Linear, 0.5f, 0.5f},       {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::OutBack, 0.7f, 1.0802f},  // past the end before it settles
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(engine::Eased(c.ease, c.t), c.expected, 1e-3f) << static_cast<int>(c.ease);
        // The ends are held to a tighter tolerance than the middle: a curve that missed 0 or 1
        // would make a tween jump at its start or stop short of its target.
        EXPECT_NEAR(engine::Eased(c.ease, 0.0f), 0.0f, 1e-6f);
        EXPECT_NEAR(engine::Eased(c.ease, 1.0f), 1.0f, 1e-6f);
    }
}

TEST_F(TweenTest, MoveEasesToItsEndExactly) {
    rect->anchoredPosition = {0, 0};
    int completed = 0;
    // No ease is given, so this also pins the default curve. The callback captures a local by
    // reference, which works because the tween ends within the test.
    const Tween move = Tween::MoveTo(*rect, {100, -40}, 0.5f, {.onComplete = [&] { ++completed; }});
    Frames(15);  // half the time, out-quad: three quarters of the way
    EXPECT_NEAR(rect->anchoredPosition.x, 75.0f, 1e-3f);
    EXPECT_NEAR(rect->anchoredPosition.y, -30.0f, 1e-3f);
    EXPECT_FALSE(move.IsDone());
    Frames(15);
    // Compared with == and not a tolerance: the last step has to write the end value itself, not a
    // sum of small steps.
    EXPECT_EQ(rect->anchoredPosition, glm::vec2(100, -40));
    EXPECT_TRUE(move.IsDone());
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST_F(TweenTest, DelayedTweenStartsFromWhereTheTargetIsWhenItStarts) {
    // The delay lasts 30 frames of 1/60 s, so the tween starts moving at frame 30 and would end at
    // frame 60.
    Tween::ScaleTo(*rect, 2.0f, 0.5f, {.delaySeconds = 0.5f, .ease = Ease::Linear});
    Frames(20);
    EXPECT_FLOAT_EQ(rect->gameObject().transform().LocalScale().x, 1.0f);  // still waiting
    // Changed during the wait. Frame 45 is half way from 0 to 2, which gives 1.0; had the start
    // been read at creation, it would be half way from 1 to 2, which is 1.5.
    rect->gameObject().transform().SetLocalScale({0.0f, 0.0f, 1.0f});
    Frames(25);  // 0.25 s into the tween
    EXPECT_NEAR(rect->gameObject().transform().LocalScale().x, 1.0f, 1e-3f);
    // Depth is left out of the scaling: had z been tweened from 1 to 2 as well, it would read 1.5
    // here.
    EXPECT_FLOAT_EQ(rect->gameObject().transform().LocalScale().z, 1.0f);
}

TEST_F(TweenTest, KillStopsWhereItIsAndCompleteJumpsToTheEnd) {
    auto& image = *rect->gameObject().GetComponent<engine::Image>();
    int completed = 0;
    const Tween fade = Tween::FadeTo(image, 0.0f, 1.0f,
                                     {.ease = Ease::Linear, .onComplete = [&] { ++completed; }});
    // Half of the one-second linear fade, so alpha has come down from 1 to 0.5. The 30 frames
    // after Kill() would have taken it to 0.
    Frames(30);
    fade.Kill();
    Frames(30);
    EXPECT_NEAR(image.color.a, 0.5f, 1e-3f);
    EXPECT_TRUE(fade.IsDone());
    EXPECT_EQ(completed, 0);

    const Tween turn = Tween::RotateTo(*rect, 90.0f, 1.0f, {.onComplete = [&] { ++completed; }});
    // No frame runs between this call and the checks, so both the end value and the callback have
    // to happen inside Complete().
    turn.Complete();
    EXPECT_NEAR(rect->gameObject().transform().LocalEulerAngles().z, 90.0f, 1e-3f);
    EXPECT_EQ(completed, 1);
    turn.Kill();  // a finished handle: nothing happens
    // A default-made handle refers to no tween and counts as done, so code can test a handle it
    // never assigned.
    EXPECT_TRUE(Tween().IsDone());
}

TEST_F(TweenTest, DestroyedTargetEndsItsTweenQuietly) {
    auto& group = rect->gameObject().AddComponent<engine::CanvasGroup>();
    bool completed = false;
    const Tween fade = Tween::FadeTo(group, 0.0f, 1.0f, {.onComplete = [&] { completed = true; }});
    engine::RectTransform& other = Panel("Other", *canvasObject, {0, 0}, {10, 10});
    float seen = 0.0f;
    // A value tween has no target of its own to watch; the owner is what ties its life to an
    // object.
    const Tween value =
        Tween::Value(0.0f, 10.0f, 1.0f, [&](float v) { seen = v; }, {.owner = &other});
    Frames(10);
    engine::Destroy(rect->gameObject());
    engine::Destroy(other.gameObject());
    Frames(1);
    EXPECT_TRUE(fade.IsDone());
    EXPECT_TRUE(value.IsDone());
    // Read after the destruction has been carried out. The 90 frames that follow outlast both
    // one-second tweens, so a survivor would have changed this value or run its callback.
    const float last = seen;
    Frames(90);
    EXPECT_FALSE(completed);
    EXPECT_EQ(seen, last);
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST_F(TweenTest, RealTimeTweensRunWhileTheGameIsPaused) {
    // With the scale at 0 the game clock stands still, while 30 frames still make 0.5 s of real
    // time, the whole length of both moves.
    engine::Time::SetTimeScale(0.0f);
    engine::RectTransform& other = Panel("Other", *canvasObject, {0, 0}, {10, 10});
    Tween::MoveTo(*rect, {60, 0}, 0.5f, {.ease = Ease::Linear});
    Tween::MoveTo(other, {60, 0}, 0.5f, {.ease = Ease::Linear, .realTime = true});
    Frames(30);
    EXPECT_FLOAT_EQ(rect->anchoredPosition.x, 0.0f);
    EXPECT_FLOAT_EQ(other.anchoredPosition.x, 60.0f);
}

TEST_F(TweenTest, NewerTweenOfAKindReplacesTheRunningOne) {
    rect->anchoredPosition = {0, 0};
    const Tween first = Tween::MoveTo(*rect, {100, 0}, 1.0f, {.ease = Ease::Linear});
    const Tween scale = Tween::ScaleTo(*rect, 3.0f, 1.0f);
    Frames(30);
    // Starts from x = 50, where the first move had got to. Were the first still running, it would
    // pull x towards 100 at the same time.
    const Tween second = Tween::MoveTo(*rect, {0, 0}, 0.5f, {.ease = Ease::Linear});
    // The replaced tween is done as soon as the new one is made, before another frame runs.
    EXPECT_TRUE(first.IsDone());
    EXPECT_FALSE(scale.IsDone());  // another kind goes on
    Frames(30);
    EXPECT_TRUE(second.IsDone());
    EXPECT_FLOAT_EQ(rect->anchoredPosition.x, 0.0f);
}

class TweenWaiter : public engine::Behaviour {
public:
    engine::Routine Grow(engine::RectTransform& target) {
        // Suspends the routine until the tween ends, 15 frames on. The target is held by reference
        // across that wait, so it must outlive the routine.
        co_await Tween::ScaleTo(target, 2.0f, 0.25f).Wait();
        scaleWhenResumed = target.gameObject().transform().LocalScale().x;
    }
    // Zero means not resumed yet: the scale grows from 1 to 2, so a resumed routine cannot store
    // 0.
    float scaleWhenResumed = 0.0f;
};

TEST_F(TweenTest, RoutineWaitsForTheTweensEnd) {
    auto& waiter = rect->gameObject().AddComponent<TweenWaiter>();
    waiter.StartRoutine(waiter.Grow(*rect));
    Frames(10);
    EXPECT_EQ(waiter.scaleWhenResumed, 0.0f);
    Frames(10);
    EXPECT_FLOAT_EQ(waiter.scaleWhenResumed, 2.0f);
}

TEST_F(TweenTest, TweensGoOnAcrossASceneLoad) {
    engine::SceneManager::RegisterScene("garage", [](engine::Scene&) {});
    std::vector<float> seen;
    // No owner is given, so nothing in the old scene ends this tween when the load replaces it.
    const Tween count = Tween::Value(0.0f, 1000.0f, 1.0f, [&](float v) { seen.push_back(v); },
                                     {.ease = Ease::Linear});
    Frames(30);
    engine::SceneManager::LoadScene("garage");
    // One frame more than the 60 the tween needs.
    Frames(31);
    EXPECT_TRUE(count.IsDone());
    ASSERT_FALSE(seen.empty());
    EXPECT_FLOAT_EQ(seen.back(), 1000.0f);
    // The end value alone would not show a gap; at least 60 calls in 61 frames mean the load did
    // not interrupt the updates.
    EXPECT_GE(seen.size(), 60U);
}

}  // namespace
