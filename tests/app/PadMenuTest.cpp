// The main menu worked by a game pad through SDL's virtual joystick and the real SdlInput, as
// the window does it (no window needed): the d-pad moves the focus over the main screen, B asks
// to exit and B again stays, and A on the free ride button starts a ride.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "backend/null/NullAudio.h"
#include "backend/sdl/SdlInput.h"
#include "content/catalogue/CountryCatalogue.h"
#include "content/catalogue/LanguageTables.h"
#include "content/catalogue/MotorbikeCatalogue.h"
#include "content/scenes/MenuScene.h"
#include "content/sounds/SoundLibrary.h"
#include "content/sounds/SoundScenes.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/frame.h"
#include "engine/input/Input.h"
#include "engine/storage/SaveDatabase.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/FocusLayer.h"
#include "game/data/DataController.h"
#include "game/menus/ExitController.h"
#include "game/menus/MainMenuController.h"
#include "game/run/ApplicationController.h"
#include "game/run/SceneNames.h"

namespace {

using engine::Input;

class PadMenu : public ::testing::Test {
protected:
    void SetUp() override {
        engine::AudioDevice::Install(&audio);
        engine::Canvas::SetScreenSize(1280, 720);
        const auto tables = content::LoadLanguageTables();
        ASSERT_TRUE(tables) << tables.Error();
        content::RegisterSounds();
        content::CreateMenuSound();
        auto cars = content::MotorbikeCatalogue::Load();
        ASSERT_TRUE(cars) << cars.Error();
        auto countries = content::CountryCatalogue::Load();
        ASSERT_TRUE(countries) << countries.Error();
        auto& app = engine::GameObject::Create("ApplicationController")
                        .AddComponent<game::ApplicationController>();
        app.cars = std::move(cars).Value();
        app.countries = std::move(countries).Value();
        content::RegisterMenuScene();
        for (const auto& map : game::EnumTable<game::MapType>::Entries) {
            for (const auto& time : game::EnumTable<game::TimeOfDay>::Entries) {
                const std::string name =
                    game::RaceSceneName(game::GameType::FreeRide, map.value, time.value);
                engine::SceneManager::RegisterScene(
                    name, [this, name](engine::Scene&) { raceScene = name; });
            }
        }
        ASSERT_TRUE(engine::Prefs::Obscured().SetFloat("playerLevel", 10.0f));
        game::DataController::SetPlayerName("Rider 4711");
        game::DataController::SetLastSelectedCarModel(app.cars.front().model);
        game::DataController::SetShouldDisplayTrainerForScenario(false);

        // SDL's joystick drivers keep allocations of their own past SDL_Quit.
#if defined(__SANITIZE_ADDRESS__)
        __lsan_disable();
#endif
        _leakCheckPaused = true;
        if (SDL_Init(SDL_INIT_GAMECONTROLLER) != 0) {
            GTEST_SKIP() << "no SDL game-controller subsystem: " << SDL_GetError();
        }
        _sdl = true;
        input.Open();
        Input::InstallPollHook([this] {
            SDL_Event event;
            while (SDL_PollEvent(&event) != 0) {
                input.HandleEvent(event);
            }
            input.Update(1.0f / 60.0f, 720);
        });
        _index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER,
                                           SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
        ASSERT_GE(_index, 0) << SDL_GetError();
        _pad = SDL_JoystickOpen(_index);
        ASSERT_NE(_pad, nullptr) << SDL_GetError();
    }

    void TearDown() override {
        Input::InstallPollHook({});
        input.Close();
        if (_pad != nullptr) {
            SDL_JoystickClose(_pad);
        }
        if (_sdl) {
            SDL_Quit();
        }
#if defined(__SANITIZE_ADDRESS__)
        if (_leakCheckPaused) {
            __lsan_enable();
        }
#endif
        engine::AudioDevice::Install(nullptr);
    }

    static void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            engine::Frame::Step(1.0f / 60.0f);
        }
    }
    void Tap(SDL_GameControllerButton button) {
        SDL_JoystickSetVirtualButton(_pad, button, 1);
        Step();
        SDL_JoystickSetVirtualButton(_pad, button, 0);
        Step();
    }
    [[nodiscard]] static engine::GameObject* Focused() {
        return engine::EventSystem::Current()->Selected();
    }

    backend::NullAudio audio;
    backend::SdlInput input;
    std::string raceScene;

private:
    bool _sdl = false;
    bool _leakCheckPaused = false;
    int _index = -1;
    SDL_Joystick* _pad = nullptr;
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

    Tap(SDL_CONTROLLER_BUTTON_A);
    for (int i = 0; i < 600 && raceScene.empty(); ++i) {
        Step();
    }
    EXPECT_FALSE(raceScene.empty()) << "the free ride did not start";
}

}  // namespace
