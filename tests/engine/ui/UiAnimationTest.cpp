// Interface clips: keys sampled in straight lines or along a curve, every property a track can
// move, the last frame exactly at the end with one finished event, the game or the real clock,
// and tracks whose target is missing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiAnimation.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using engine::UiAnimatedProperty;
using engine::UiAnimation;
using engine::UiAnimationTrack;

// Builds a small popup tree for the clips: Popup holds Title, and Title holds Badge. Track paths
// start at the popup, which carries the animation: an empty path is the popup itself, and
// "Title/Badge" reaches the grandchild. The popup has a canvas group and the badge has none, which
// the missing-target test relies on.
class UiAnimationTest : public uitest::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        popup = &Panel("Popup", *canvasObject, {640, 360}, {400, 300});
        title = &Panel("Title", popup->gameObject(), {200, 250}, {300, 60});
        Panel("Badge", title->gameObject(), {0, 0}, {20, 20});
        popup->gameObject().AddComponent<engine::CanvasGroup>();
        animation = &popup->gameObject().AddComponent<UiAnimation>();
    }
    // Makes a track with two keys, at 0 and at endTime, and no curve, so values run in a straight
    // line between them. endTime may be shorter than the clip; the last key's value then holds
    // until the clip ends.
    static UiAnimationTrack Track(std::string path, UiAnimatedProperty property, float from,
                                  float to, float endTime) {
        return {std::move(path), property, {{0.0f, from}, {endTime, to}}, std::nullopt};
    }

    // The scene owns these objects; the fixture just points at them.
    engine::RectTransform* popup = nullptr;
    engine::RectTransform* title = nullptr;
    UiAnimation* animation = nullptr;
};

TEST_F(UiAnimationTest, ClipRunsItsKeysAndEndsExactlyOnItsLastFrame) {
    // 0.26 s: not a whole number of 1/60 s frames, so a frame steps past the end.
    animation->AddClip(
        "Show", 0.26f,
        {Track("", UiAnimatedProperty::Scale, 0.0f, 1.0f, 0.2f),
         Track("Title", UiAnimatedProperty::AnchoredPositionY, 400.0f, 250.0f, 0.26f)});
    std::vector<std::string> finished;
    (void)animation->clipFinished.Add([&](const std::string& name) { finished.push_back(name); });
    Frames(1);
    // Play() applies the values at time 0 itself, so the checks below pass without a frame in
    // between. Otherwise the popup would show at full size until the next update.
    ASSERT_TRUE(animation->Play("Show"));
    // The first frame shows at once.
    EXPECT_FLOAT_EQ(popup->gameObject().transform().LocalScale().x, 0.0f);
    EXPECT_FLOAT_EQ(title->anchoredPosition.y, 400.0f);
    Frames(6);  // 0.1 s
    // 0.1 s into a 0.2 s track from 0 to 1 gives 0.5. Reading y here and x elsewhere shows that
    // the one Scale value drives both axes.
    EXPECT_NEAR(popup->gameObject().transform().LocalScale().y, 0.5f, 1e-4f);
    EXPECT_TRUE(animation->IsPlaying());
    EXPECT_EQ(animation->CurrentClip(), "Show");
    Frames(9);  // 0.25 s: the scale held at its last key
    EXPECT_FLOAT_EQ(popup->gameObject().transform().LocalScale().x, 1.0f);
    EXPECT_TRUE(finished.empty());
    // The 16th frame reaches 0.267 s, past the 0.26 s end. The time has to be held at the end for
    // y to land on 250.
    Frames(1);
    EXPECT_FLOAT_EQ(title->anchoredPosition.y, 250.0f);
    EXPECT_FALSE(animation->IsPlaying());
    // Extra frames, so that a finish event raised a second time would show up in the list.
    Frames(10);
    EXPECT_EQ(finished, (std::vector<std::string>{"Show"}));
}

TEST_F(UiAnimationTest, EveryPropertyATrackCanMove) {
    struct Case {
        UiAnimatedProperty property;
        float from, to;
        // A plain function pointer is enough, as the readers below capture nothing.
        float (*read)(engine::RectTransform& target);
    };
    // The Active case stands last because it leaves the title switched off, and no later case then
    // has to work on an inactive object.
    const Case cases[] = {
        {UiAnimatedProperty::AnchoredPositionX, 0, 120,
         [](engine::RectTransform& t) { return t.anchoredPosition.x; }},
        {UiAnimatedProperty::AnchoredPositionY, 0, -30,
         [](engine::RectTransform& t) { return t.anchoredPosition.y; }},
        {UiAnimatedProperty::Scale, 1, 2,
         [](engine::RectTransform& t) { return t.gameObject().transform().LocalScale().y; }},
        {UiAnimatedProperty::RotationZ, 0, 90,
         [](engine::RectTransform& t) { return t.gameObject().transform().LocalEulerAngles().z; }},
        {UiAnimatedProperty::GraphicAlpha, 1, 0.25f,
         [](engine::RectTransform& t) {
             return t.gameObject().GetComponent<engine::Image>()->color.a;
         }},
        {UiAnimatedProperty::Active, 1, 0,
         [](engine::RectTransform& t) { return t.gameObject().ActiveSelf() ? 1.0f : 0.0f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.property));
        // The name is used again in each round, so the clip just added has to take the place of
        // the earlier one. If the old clip stayed, the second case would find y still at 250 and
        // not at 0.
        animation->AddClip("Move", 1.0f, {Track("Title", c.property, c.from, c.to, 1.0f)});
        // Sample() puts the clip's values at the given time straight onto the targets, with no
        // playback and no frame needed.
        animation->Sample("Move", 0.0f);
        EXPECT_NEAR(c.read(*title), c.from, 1e-3f);
        animation->Sample("Move", 1.0f);
        EXPECT_NEAR(c.read(*title), c.to, 1e-3f);
    }
    // A group's alpha, on the animation's own object.
    animation->AddClip("Fade", 0.5f, {Track("", UiAnimatedProperty::CanvasGroupAlpha, 1, 0, 0.5f)});
    animation->Sample("Fade", 0.25f);
    EXPECT_NEAR(popup->gameObject().GetComponent<engine::CanvasGroup>()->alpha, 0.5f, 1e-4f);
}

TEST_F(UiAnimationTest, CurveTrackFollowsItsCurve) {
    // The key list stays empty because the curve supplies the values.
    UiAnimationTrack track{"Title",
                           UiAnimatedProperty::AnchoredPositionX,
                           {},
                           engine::Curve::Smooth({{0.0f, 0.0f}, {0.5f, 100.0f}, {1.0f, 0.0f}})};
    animation->AddClip("Bounce", 1.0f, {track});
    animation->Sample("Bounce", 0.5f);
    EXPECT_NEAR(title->anchoredPosition.x, 100.0f, 1e-3f);
    // Sampling may go back in time, as the result depends on the time given and not on the
    // previous call. A straight line to the peak would give exactly 50 here.
    animation->Sample("Bounce", 0.25f);
    EXPECT_GT(title->anchoredPosition.x, 50.0f);  // eased, not a straight line to the peak
}

TEST_F(UiAnimationTest, GameClockStopsWithTheGameUnlessRealTime) {
    engine::Time::SetTimeScale(0.0f);
    animation->AddClip("Pulse", 1.0f, {Track("", UiAnimatedProperty::Scale, 1, 2, 1.0f)});
    Frames(1);
    animation->Play("Pulse");
    Frames(30);
    EXPECT_FLOAT_EQ(popup->gameObject().transform().LocalScale().x, 1.0f);
    // Switched over during playback. The 30 paused frames are not made up for: 30 real frames
    // bring the scale to 1.5, where counting all 60 would have given 2.
    animation->useRealTime = true;
    Frames(30);
    EXPECT_NEAR(popup->gameObject().transform().LocalScale().x, 1.5f, 1e-4f);
}

TEST_F(UiAnimationTest, LoopStartsOverAndNeverFinishes) {
    UiAnimationTrack blink = Track("Title", UiAnimatedProperty::GraphicAlpha, 1, 0, 0.5f);
    // AddClip() returns a reference to the stored clip, so settings such as loop can be changed
    // after adding it.
    animation->AddClip("Blink", 0.5f, {blink}).loop = true;
    int finished = 0;
    (void)animation->clipFinished.Add([&](const std::string&) { ++finished; });
    Frames(1);
    animation->Play("Blink");
    // 0.75 s less one 0.5 s round leaves 0.25 s, half of the fade from 1 to 0.
    Frames(45);  // 0.75 s: half way through the second round
    EXPECT_NEAR(title->gameObject().GetComponent<engine::Image>()->color.a, 0.5f, 1e-3f);
    EXPECT_TRUE(animation->IsPlaying());
    EXPECT_EQ(finished, 0);
}

TEST_F(UiAnimationTest, MissingTargetsAreReportedAndTheRestPlays) {
    // Has to exist before the clip is added and played, so that it catches whatever those calls
    // report.
    engine::LogCapture log;
    animation->AddClip("Show", 0.1f,
                       {Track("Nope", UiAnimatedProperty::Scale, 0, 1, 0.1f),
                        Track("Title/Badge", UiAnimatedProperty::CanvasGroupAlpha, 0, 1, 0.1f),
                        Track("Title/Badge", UiAnimatedProperty::AnchoredPositionX, 0, 50, 0.1f)});
    Frames(1);
    animation->Play("Show");
    // Longer than the 6 frames the clip lasts, so the one track that can work has reached its end
    // value of 50 despite the two that cannot.
    Frames(10);
    EXPECT_TRUE(log.Contains("Nope"));
    EXPECT_TRUE(log.Contains("lacks"));  // the badge has no group
    EXPECT_FLOAT_EQ(title->gameObject()
                        .Find("Badge")
                        ->GetComponent<engine::RectTransform>()
                        ->anchoredPosition.x,
                    50.0f);
    // An unknown name is refused with false and a log entry that names it.
    EXPECT_FALSE(animation->Play("Unknown"));
    EXPECT_TRUE(log.Contains("Unknown"));
}

}  // namespace

namespace {

using engine::UiAnimationEvent;

// Adds one shared log of events and finishes, so a test can check their order against each other
// and not just that they came.
class UiAnimationEventsTest : public UiAnimationTest {
protected:
    void SetUp() override {
        UiAnimationTest::SetUp();
        (void)animation->eventReached.Add([this](const UiAnimationEvent& event) {
            // Logged before onEvent runs. If that callback starts another clip, the events raised
            // from inside it then come after this one in the list.
            raised.push_back(event.name + "@" + std::to_string(engine::Time::frameCount()));
            // Tests that only need the log leave onEvent empty, and calling an empty std::function
            // throws.
            if (onEvent)
                onEvent(event);
        });
        (void)animation->clipFinished.Add(
            [this](const std::string& name) { raised.push_back("finished " + name); });
        Frames(1);
    }
    std::vector<std::string> raised;
    // Optional reaction of a test to an event, run in the middle of the event's delivery.
    std::function<void(const UiAnimationEvent&)> onEvent;
};

TEST_F(UiAnimationEventsTest, EventsAreRaisedOnceAsPlaybackPassesThem) {
    // 0.1 s is reached by the 6th frame after Play; two events in one frame keep their order;
    // one keyed at the end and one past it come with the end, before the finish.
    animation->AddClip("Story", 0.5f, {Track("", UiAnimatedProperty::Scale, 0, 1, 0.5f)},
                       {{0.25f, "second", 0},
                        {0.25f, "third", 0},
                        {0.0f, "start", 0},
                        {0.1f, "first", 2.5f},
                        {0.5f, "end", 0},
                        {9.0f, "late", 0}});
    float firstValue = 0.0f;
    // Starts at a value the scale cannot take, so an event that was never raised is not mistaken
    // for a scale of 0.
    float scaleAtFirst = -1.0f;
    onEvent = [&](const UiAnimationEvent& event) {
        if (event.name == "first") {
            firstValue = event.value;
            scaleAtFirst = popup->gameObject().transform().LocalScale().x;
        }
    };
    // Read before Play(), because the event keyed at 0 is raised inside that call and carries this
    // same count.
    const std::int64_t begin = engine::Time::frameCount();
    animation->Play("Story");
    Frames(60);
    // Raised in the frame `frames` after Play (which reads the count of the frames before it);
    // those at 0 by Play itself.
    const auto at = [&](const char* name, std::int64_t frames) {
        // The first frame after Play() still reads `begin`, hence the minus one: "first", due at
        // 0.1 s or the 6th frame, is logged with begin + 5.
        return std::string(name) + "@" + std::to_string(begin + frames - 1);
    };
    // The clip lists its events out of time order, with "start" third, yet they arrive sorted by
    // time. Those sharing a time keep the order they were listed in.
    EXPECT_EQ(raised, (std::vector<std::string>{"start@" + std::to_string(begin), at("first", 6),
                                                at("second", 15), at("third", 15), at("end", 30),
                                                at("late", 30), "finished Story"}));
    EXPECT_EQ(firstValue, 2.5f);
    // At 0.1 s of a 0.5 s track from 0 to 1 the scale is 0.2. A value left over from the frame
    // before would be about 0.167.
    EXPECT_NEAR(scaleAtFirst, 0.2f, 1e-4f);  // the frame's values are in before the event
}

TEST_F(UiAnimationEventsTest, PlayingAnotherClipFromAnEventDropsTheRestOfTheFirst) {
    // Neither clip has tracks; a clip can consist of events alone.
    animation->AddClip("One", 1.0f, {}, {{0.2f, "cut", 0}, {0.5f, "never", 0}});
    animation->AddClip("Two", 1.0f, {}, {{0.0f, "two begins", 0}});
    onEvent = [&](const UiAnimationEvent& event) {
        if (event.name == "cut")
            animation->Play("Two");
    };
    animation->Play("One");
    // "cut" comes at frame 12 and the second clip needs about 60 more, so 90 frames leave room for
    // its finish. They also pass 0.5 s, when "never" would have come had the first clip gone on.
    Frames(90);
    // The exact count rules out both "never" and a finish of the first clip: a clip that is
    // replaced does not report finishing. It also guards the indexing below.
    ASSERT_EQ(raised.size(), 3u);
    EXPECT_TRUE(raised[0].starts_with("cut@"));
    EXPECT_TRUE(raised[1].starts_with("two begins@"));
    EXPECT_EQ(raised[2], "finished Two");
    // Sampling moves the properties and raises nothing.
    raised.clear();
    // 0.6 s lies past both of the clip's events, so either could have been raised here.
    animation->Sample("One", 0.6f);
    EXPECT_TRUE(raised.empty());
}

TEST_F(UiAnimationEventsTest, LoopingClipRaisesItsEventsEveryRound) {
    animation->AddClip("Blink", 0.5f, {}, {{0.0f, "on", 0}, {0.25f, "off", 0}}).loop = true;
    animation->Play("Blink");
    // "on" comes with Play() and again at frame 30, "off" at frames 15 and 45. Frame 60 would
    // begin a third round and add another "on".
    Frames(59);  // just short of two rounds: on, off, on, off
    std::vector<std::string> names;
    for (const std::string& entry : raised)
        names.push_back(entry.substr(0, entry.find('@')));
    EXPECT_EQ(names, (std::vector<std::string>{"on", "off", "on", "off"}));
}

TEST_F(UiAnimationEventsTest, TransformTracksMoveAndTurnTheirObject) {
    // A plain object below the popup: these tracks drive its transform and not an anchored
    // position.
    auto& camera = engine::GameObject::Create("Camera", popup->gameObject());
    // Two tracks write the position and two the angles, so each must leave the other's axis alone.
    // The tracks with equal keys hold y at 2 and the pitch at 20 while z and the yaw move.
    animation->AddClip("Dolly", 1.0f,
                       {Track("Camera", UiAnimatedProperty::LocalPositionZ, -10, 10, 1.0f),
                        Track("Camera", UiAnimatedProperty::LocalPositionY, 2, 2, 1.0f),
                        Track("Camera", UiAnimatedProperty::LocalEulerY, 0, 120, 1.0f),
                        Track("Camera", UiAnimatedProperty::LocalEulerX, 20, 20, 1.0f)});
    animation->Sample("Dolly", 0.5f);
    const glm::vec3 position = camera.transform().LocalPosition();
    EXPECT_NEAR(position.z, 0.0f, 1e-4f);
    EXPECT_NEAR(position.y, 2.0f, 1e-4f);
    const glm::vec3 angles = camera.transform().LocalEulerAngles();
    EXPECT_NEAR(angles.x, 20.0f, 1e-2f);
    EXPECT_NEAR(angles.y, 60.0f, 1e-2f);
    // Yaw past 90 degrees keyed with a pitch stays the keyed pair.
    animation->Sample("Dolly", 1.0f);
    // One orientation can be written as several sets of angles, so the check asks for the keyed
    // numbers themselves and not just for an equal rotation.
    const glm::vec3 end = camera.transform().LocalEulerAngles();
    EXPECT_NEAR(end.x, 20.0f, 1e-2f);
    EXPECT_NEAR(end.y, 120.0f, 1e-2f);
}

}  // namespace
