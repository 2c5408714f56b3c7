// The application's interface sound player: one for the whole application, its pools, the
// menu music and the mini-game music with its fade.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backend/null/NullAudio.h"
#include "content/scenes/GameContent.h"
#include "content/scenes/MenuScene.h"
#include "content/sounds/SoundLibrary.h"
#include "content/sounds/SoundScenes.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Process.h"
#include "engine/core/SceneManager.h"
#include "engine/core/frame.h"
#include "game/audio/MenuSoundController.h"
#include "game/data/DataController.h"
#include "game/menus/PopupController.h"
#include "game/run/SceneNames.h"
#include "tests/support/RideFixture.h"

namespace {

using game::AudioType;
using game::MenuSoundController;

// Adding 0.5 rounds to the nearest whole frame instead of cutting down, so a float product just
// under a whole number does not lose one: 0.55 s gives 33 frames, 0.1 s gives 6.
void StepSeconds(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60.0f + 0.5f); ++i) {
        engine::Frame::Step(1.0f / 60.0f);
    }
}

class MenuSound : public ::testing::Test {
protected:
    MenuSound() {
        engine::AudioDevice::Install(&audio);
        content::RegisterSounds();
        menu = &content::CreateMenuSound();
    }
    // The engine holds only a pointer to `audio`, which is destroyed right after this body, so the
    // pointer has to be withdrawn here.
    ~MenuSound() override { engine::AudioDevice::Install(nullptr); }

    backend::NullAudio audio;
    MenuSoundController* menu = nullptr;
};

TEST_F(MenuSound, EveryInterfaceSoundOfTheTablePlays) {
    for (AudioType type : game::AllValues<AudioType>()) {
        const std::string_view name = game::ToString(type);
        // COIN_COUNTING lacks the UI_ prefix but is expected to play from here too, so it is let
        // through by name.
        if (!name.starts_with("UI_") && type != AudioType::COIN_COUNTING) {
            continue;
        }
        // The log keeps growing over the loop, so each type is judged by the increase from its own
        // request: exactly one play, neither none nor two.
        const std::size_t before = audio.Plays().size();
        menu->playFromPool(type);
        EXPECT_EQ(audio.Plays().size(), before + 1) << name;
        StepSeconds(0.1f);
    }
}

TEST_F(MenuSound, OnlyTheFirstPlayerSurvivesSceneLoads) {
    // Asking for the player again must hand back the existing one, hence the comparison of
    // addresses.
    EXPECT_EQ(&content::CreateMenuSound(), menu);
    engine::GameObject& second = engine::GameObject::Create("AnotherMenuSound");
    // `second` dangles once the object is destroyed. The Ref can still be asked afterwards and
    // then gives null, so only it is used after the frame below.
    const engine::Ref<engine::GameObject> secondRef(&second);
    second.AddComponent<MenuSoundController>();
    engine::Frame::Step(1.0f / 60.0f);
    EXPECT_EQ(MenuSoundController::Instance(), menu);
    EXPECT_EQ(secondRef.Get(), nullptr) << "a second player destroys itself";
}

TEST_F(MenuSound, MusicFollowsTheMusicVolumeAndTheMiniGameMusicFadesOutOverOneSecond) {
    game::DataController::SetMusicVolume(0.7f);
    MenuSoundController::startMenuMusic();
    // The volume is read at the device through the source's voice, so this checks what is heard
    // and not just what the source was set to.
    EXPECT_FLOAT_EQ(audio.HeardVolume(menu->menuMusicSource->Voice()), 0.7f);
    MenuSoundController::stopMenuMusic();
    EXPECT_FALSE(menu->menuMusicSource->IsPlaying());

    MenuSoundController::startMiniGameMusic();
    EXPECT_FLOAT_EQ(audio.HeardVolume(menu->miniGameMusicSource->Voice()), 0.7f);
    // `true` asks for the fade. After 30 frames half of 0.7 is left, 0.35; one frame of the fade
    // is worth about 0.012, so the tolerance allows for two frames either way.
    MenuSoundController::stopMiniGameMusic(true);
    StepSeconds(0.5f);
    EXPECT_NEAR(menu->miniGameMusicSource->Volume(), 0.35f, 0.03f);
    EXPECT_TRUE(menu->miniGameMusicSource->IsPlaying());
    // 33 more frames make 63 in all, 1.05 s, just past the end of the one-second fade, when the
    // source must have stopped and not merely gone silent.
    StepSeconds(0.55f);
    EXPECT_FALSE(menu->miniGameMusicSource->IsPlaying());

    MenuSoundController::startMiniGameMusic();
    // Without the fade the stop is immediate: no frame runs before the check.
    MenuSoundController::stopMiniGameMusic(false);
    EXPECT_FALSE(menu->miniGameMusicSource->IsPlaying());
}

// A plain TEST without the fixture, so nothing here creates a player; the static calls have to
// cope with a null instance and must not create one either.
TEST(MenuSoundWithoutPlayer, ClassWideCallsDoNothing) {
    MenuSoundController::startMenuMusic();
    MenuSoundController::stopMiniGameMusic(true);
    EXPECT_EQ(MenuSoundController::Instance(), nullptr);
}

// The run's first scene with interface sounds (a ride in the window, or the menu) makes the
// player; every scene loaded after keeps that one, and a popup sounds in each.
TEST(MenuSoundInScenes, TheFirstSceneMakesThePlayerAndTheNextKeepIt) {
    // An empty `next` means loading whichever scene is active at that moment again; it is turned
    // into a name at the LoadScene call below.
    struct Case {
        const char* what;
        bool rideFirst;  // else the menu
        std::string_view next;
    };
    const Case cases[] = {
        {"a ride, then the menu", true, game::MainMenuSceneName},
        {"a ride, then the ride again", true, ""},
        {"the menu, then the menu again", false, game::MainMenuSceneName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a reset process, so that the player found below comes from this
        // case's first scene and not from the case before.
        engine::Process::Reset();
        backend::NullAudio audio;
        engine::AudioDevice::Install(&audio);
        content::RegisterSounds();
        content::RegisterMenuScene();
        // Optional because only the ride cases build the fixture, and because it lets the ride be
        // torn down at a chosen point, before the device is withdrawn.
        std::optional<testsupport::RideFixture> ride;
        if (c.rideFirst) {
            testsupport::RideOptions options;
            options.traffic = false;
            ride.emplace(options);
        } else {
            ASSERT_TRUE(content::LoadGameContent());
            engine::SceneManager::LoadScene(game::MainMenuSceneName);
        }
        // Counts over the device's whole log. The device is new for each case, so the expected
        // totals are 1 after the first popup and 2 after the second, whatever other sounds were
        // played in between.
        const auto popupsPlayed = [&audio] {
            int plays = 0;
            for (const auto& play : audio.Plays()) {
                plays += play.clip != nullptr && play.clip->Name() == "Sounds/UI/popup" ? 1 : 0;
            }
            return plays;
        };
        StepSeconds(0.1f);
        MenuSoundController* made = MenuSoundController::Instance();
        ASSERT_NE(made, nullptr);
        game::PopupController::Display("pleaseconfirm", "areyousuretorestart");
        StepSeconds(0.1f);
        EXPECT_EQ(popupsPlayed(), 1);

        game::PopupController::Hide();
        // The name is passed on as a string of its own, taken from the active scene when the case
        // gives none.
        engine::SceneManager::LoadScene(c.next.empty() ? engine::SceneManager::ActiveScene().Name()
                                                       : std::string(c.next));
        StepSeconds(0.5f);  // past the popup pool's least interval
        EXPECT_EQ(MenuSoundController::Instance(), made);
        // The same vector is handed to both searches, the active scene and the surviving one, so a
        // duplicate left in either would break the comparison with the single original player.
        std::vector<MenuSoundController*> players;
        engine::SceneManager::ActiveScene().FindComponents(players, true);
        engine::SceneManager::SurvivingScene().FindComponents(players, true);
        EXPECT_EQ(players, std::vector<MenuSoundController*>{made});
        game::PopupController::Display("pleaseconfirm", "areyousuretorestart");
        StepSeconds(0.1f);
        EXPECT_EQ(popupsPlayed(), 2);
        // The order matters: the ride goes while the device is still installed, and the device is
        // withdrawn before `audio` leaves scope at the end of this pass.
        ride.reset();
        engine::AudioDevice::Install(nullptr);
    }
}

}  // namespace
