// The main menu worked by a game pad through SDL's virtual joystick and the real SdlInput, as
// the window does it (no window needed): the d-pad moves the focus over the main screen, B asks
// to exit and B again stays, and A on the free ride button starts a ride.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "backend/null/NullAudio.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/frame.h"
#include "engine/storage/SaveDatabase.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/FocusLayer.h"
#include "game/menus/ExitController.h"
#include "game/menus/MainMenuController.h"
#include "game/run/SceneNames.h"
#include "tests/app/VirtualPad.h"
#include "tests/support/MenuGame.h"

namespace {

class PadMenu : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::BuildMenuGame(audio, [this](const std::string& name) { raceScene = name; });
        ASSERT_TRUE(engine::Prefs::Obscured().SetFloat("playerLevel", 10.0f));
        if (!pad.Start()) {
            GTEST_SKIP() << "no SDL game-controller subsystem: " << SDL_GetError();
        }
        pad.Plug();
    }
    void TearDown() override { engine::AudioDevice::Install(nullptr); }

    static void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            engine::Frame::Step(1.0f / 60.0f);
        }
    }
    void Tap(SDL_GameControllerButton button) { pad.Tap(button); }
    [[nodiscard]] static engine::GameObject* Focused() {
        return engine::EventSystem::Current()->Selected();
    }

    backend::NullAudio audio;
    std::string raceScene;
    apptest::VirtualPad pad;
};

TEST_F(PadMenu, TheDPadMovesOverTheMainScreenBAsksToExitAndAStartsARide) {
    engine::SceneManager::LoadScene(game::MainMenuSceneName);
    Step(3);
    const engine::FocusLayer* main = engine::FocusLayer::Top();
    ASSERT_NE(main, nullptr);
    game::MainMenuController* screen = game::MainMenuController::Instance();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(Focused(), screen->btnFreeRide);

    // Down and up again: somewhere else on the main screen, then back.
    Tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    ASSERT_NE(Focused(), nullptr);
    EXPECT_NE(Focused(), screen->btnFreeRide);
    EXPECT_TRUE(main->Contains(*Focused()));
    Tap(SDL_CONTROLLER_BUTTON_DPAD_UP);
    EXPECT_EQ(Focused(), screen->btnFreeRide);

    Tap(SDL_CONTROLLER_BUTTON_B);
    EXPECT_TRUE(game::ExitController::IsOpen());
    EXPECT_NE(engine::FocusLayer::Top(), main);
    Tap(SDL_CONTROLLER_BUTTON_B);
    EXPECT_FALSE(game::ExitController::IsOpen());
    EXPECT_EQ(Focused(), screen->btnFreeRide);

    // A opens the free ride maps with the first one focused, and A again rides it.
    Tap(SDL_CONTROLLER_BUTTON_A);
    EXPECT_NE(engine::FocusLayer::Top(), main);
    Tap(SDL_CONTROLLER_BUTTON_A);
    for (int i = 0; i < 600 && raceScene.empty(); ++i) {
        Step();
    }
    EXPECT_FALSE(raceScene.empty()) << "the free ride did not start";
}

}  // namespace
