// The story scene as the game builds it: lamps on and the story marked seen at once, the
// fade-in with the engine sound, the letterbox bars, its clips' cues through to the menu, and a
// skip pressed twice that starts the closing shot once; and the intro's timed or skipped end.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "backend/null/NullAudio.h"
#include "content/scenes/GameContent.h"
#include "content/sounds/SoundLibrary.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Process.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/frame.h"
#include "engine/render/ShaderGlobals.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiAnimation.h"
#include "game/data/DataController.h"
#include "game/menus/IntroController.h"
#include "game/menus/ScenarioController.h"

namespace {

using game::ScenarioController;

class StoryTest : public ::testing::Test {
protected:
    StoryTest() {
        engine::AudioDevice::Install(&audio);
        content::RegisterSounds();
        const auto loaded = content::LoadGameContent();
        EXPECT_TRUE(loaded) << (loaded ? "" : loaded.Error());
        // The menu scene stands in as a recorder of when it was asked for.
        engine::SceneManager::RegisterScene("mainmenu", [this](engine::Scene&) {
            if (!menuAt)
                menuAt = engine::Time::frameCount();
        });
    }

    ScenarioController& LoadStory() {
        game::DataController::SetShouldDisplayScenarioVideo(true);
        engine::ShaderGlobals::SetFloat("_TrafficLights", 0.0f);
        engine::SceneManager::LoadScene("scenario");
        ScenarioController* story = ScenarioController::Instance();
        EXPECT_NE(story, nullptr);
        return *story;
    }

    static void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            engine::Frame::Step(engine::Frame::HeadlessStepSeconds);
    }

    ~StoryTest() override { engine::AudioDevice::Install(nullptr); }

    // Whether the headless sound device was asked to play this source's clip.
    bool Played(const engine::AudioSource& source) {
        for (const auto& play : audio.Plays()) {
            if (source.Clip() != nullptr && play.clip == source.Clip())
                return true;
        }
        return false;
    }

    backend::NullAudio audio;
    std::optional<std::int64_t> menuAt;
};

TEST_F(StoryTest, PlaysFromTheFadeInToTheMenu) {
    engine::LogCapture log;
    ScenarioController& story = LoadStory();
    Step();
    EXPECT_FALSE(game::DataController::ShouldDisplayScenarioVideo());
    EXPECT_EQ(engine::ShaderGlobals::GetFloat("_Lights"), 1.0f);
    EXPECT_EQ(engine::ShaderGlobals::GetFloat("_TrafficLights"), 1.0f);
    ASSERT_NE(story.anim, nullptr);
    EXPECT_EQ(story.anim->CurrentClip(), "scenario_1");
    EXPECT_TRUE(story.sceneContainer->ActiveInHierarchy());
    EXPECT_TRUE(Played(*story.music));
    EXPECT_TRUE(Played(*story.carAudio));
    // Half way through the 1 s fade-in: half black, the engine at half its 0.6.
    Step(29);
    EXPECT_NEAR(story.blackScreen->color.a, 0.5f, 0.02f);
    EXPECT_NEAR(story.carAudio->Volume(), 0.3f, 0.02f);
    Step(60);
    EXPECT_EQ(story.blackScreen->color.a, 0.0f);
    EXPECT_FLOAT_EQ(story.carAudio->Volume(), 0.6f);
    // The bars have slid in over the picture's top and bottom.
    EXPECT_NEAR(story.cinematicTop->GetComponent<engine::RectTransform>()->anchoredPosition.y, 0.0f,
                1e-3f);
    EXPECT_NEAR(story.cinematicBottom->GetComponent<engine::RectTransform>()->anchoredPosition.y,
                0.0f, 1e-3f);
    EXPECT_TRUE(story.skipButton->ActiveInHierarchy());

    for (int i = 0; i < 20 * 60 && !menuAt; ++i)
        Step();
    ASSERT_TRUE(menuAt.has_value());
    // 9 s of the opening, 0.2 s to the closing shot and its 4.15 s: about 13 s in all.
    EXPECT_NEAR(static_cast<double>(*menuAt) / 60.0, 13.35, 0.05);
    // Every clip finds each part it moves: a bike rebuilt with its wheels elsewhere once left
    // them standing still through the whole story.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "finds no"), 0U);
}

TEST_F(StoryTest, EndsInBlackWithTheLoadingLineAndNoSkip) {
    ScenarioController& story = LoadStory();
    // What the story shows when its clip cues the way to the menu: the scene is torn down at
    // the end of that frame.
    bool cued = false;
    bool black = false;
    bool loading = false;
    bool skipShown = true;
    (void)story.anim->eventReached.Add([&](const engine::UiAnimationEvent& event) {
        if (event.name != "goToMenu")
            return;
        cued = true;
        black = story.blackScreen->color.a == 1.0f;
        loading = story.loadingGO->ActiveSelf();
        skipShown = story.skipButton->ActiveSelf();
    });
    for (int i = 0; i < 20 * 60 && !menuAt; ++i)
        Step();
    ASSERT_TRUE(menuAt.has_value());
    ASSERT_TRUE(cued);
    EXPECT_TRUE(black);
    EXPECT_TRUE(loading);
    EXPECT_FALSE(skipShown);
}

TEST_F(StoryTest, SkipPressedTwiceStartsTheClosingShotOnce) {
    ScenarioController& story = LoadStory();
    Step(120);
    engine::Button* skip = story.skipButton->GetComponent<engine::Button>();
    ASSERT_NE(skip, nullptr);
    const std::int64_t pressedAt = engine::Time::frameCount();
    skip->onClick.Raise();
    Step();
    story.ButtonSkip();  // the second press, a frame later
    EXPECT_TRUE(story.scenarioEnded);
    EXPECT_FALSE(story.skipButton->ActiveSelf());
    int closingStarts = 0;
    float lastTime = -1.0f;
    bool wasClosing = false;
    for (int i = 0; i < 10 * 60; ++i) {
        Step();
        if (menuAt)
            break;  // the story is gone with its scene
        const bool closing = story.anim->CurrentClip() == "scenario_2";
        if (closing && (!wasClosing || story.anim->CurrentTime() < lastTime))
            ++closingStarts;
        wasClosing = closing;
        lastTime = story.anim->CurrentTime();
        if (i == 30)
            story.ButtonSkip();  // and once more during the closing shot
    }
    EXPECT_EQ(closingStarts, 1);
    ASSERT_TRUE(menuAt.has_value());
    // 0.2 s to the closing shot, then its 4.15 s to the menu.
    EXPECT_NEAR(static_cast<double>(*menuAt - pressedAt) / 60.0, 4.35, 0.05);
}

TEST(IntroTest, EndsAfterFifteenSecondsOrAtOnceWhenSkipped) {
    struct Case {
        const char* name;
        int skipAtFrame;  // -1: never
        std::int64_t menuFrame;
    };
    const Case cases[] = {{"waits", -1, 900}, {"skipped", 60, 60}, {"skipped twice", 60, 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<std::int64_t> menuAt;
        int loads = 0;
        engine::SceneManager::RegisterScene("mainmenu", [&](engine::Scene&) {
            ++loads;
            if (!menuAt)
                menuAt = engine::Time::frameCount();
        });
        game::DataController::SetShouldDisplayScenarioVideo(true);
        auto& loading = engine::GameObject::Create("loading");
        loading.SetActive(false);
        auto& intro = engine::GameObject::Create("Intro").AddComponent<game::IntroController>();
        intro.loading = &loading;
        const std::int64_t begin = engine::Time::frameCount();
        for (int frame = 0; frame < 1000 && !menuAt; ++frame) {
            if (frame == c.skipAtFrame) {
                intro.Skip();
                if (std::string(c.name) == "skipped twice")
                    intro.Skip();
            }
            engine::Frame::Step(engine::Frame::HeadlessStepSeconds);
        }
        ASSERT_TRUE(menuAt.has_value());
        EXPECT_EQ(*menuAt - begin, c.menuFrame);
        EXPECT_EQ(loads, 1);
        EXPECT_FALSE(game::DataController::ShouldDisplayScenarioVideo());
        engine::Process::Reset();
    }
}

}  // namespace
