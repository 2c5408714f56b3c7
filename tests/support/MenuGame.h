// The game's menu as a test needs it headless: the language tables, the sounds and the interface
// sound player, the catalogues on the application controller, the menu scene registered as the
// game registers it and a returning rider in the save. Shared by the menu's flow, key and pad
// tests.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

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
#include "engine/input/Input.h"
#include "engine/services/TrustedClock.h"
#include "engine/ui/Canvas.h"
#include "game/audio/MenuSoundController.h"
#include "game/data/DataController.h"
#include "game/run/ApplicationController.h"
#include "game/run/SceneNames.h"

namespace testsupport {

// What every menu test stands on: `audio` as the sound device, a 1280 x 720 screen, no poll
// hook, the language tables and the interface sound player.
inline game::MenuSoundController& BuildMenuBasics(engine::AudioDevice& audio) {
    engine::AudioDevice::Install(&audio);
    engine::Canvas::SetScreenSize(1280, 720);
    engine::Input::InstallPollHook({});
    const auto tables = content::LoadLanguageTables();
    EXPECT_TRUE(tables) << tables.Error();
    content::RegisterSounds();
    return content::CreateMenuSound();
}

// The basics above and the menu's world: catalogues, the menu scene. The race scenes stand in
// as empty scenes that hand their name to `onRace` when loaded. The rider has a name and a
// motorbike, the first tutorial step and today's login bonus behind them; the level is the caller's
// to set.
inline game::MenuSoundController& BuildMenuGame(engine::AudioDevice& audio,
                                                std::function<void(const std::string&)> onRace) {
    game::MenuSoundController& sound = BuildMenuBasics(audio);

    auto cars = content::MotorbikeCatalogue::Load();
    EXPECT_TRUE(cars) << cars.Error();
    auto countries = content::CountryCatalogue::Load();
    EXPECT_TRUE(countries) << countries.Error();
    auto& app = engine::GameObject::Create("ApplicationController")
                    .AddComponent<game::ApplicationController>();
    app.cars = std::move(cars).Value();
    app.countries = std::move(countries).Value();

    content::RegisterMenuScene();
    for (const auto& map : game::EnumTable<game::MapType>::Entries) {
        for (const auto& time : game::EnumTable<game::TimeOfDay>::Entries) {
            const std::string name =
                game::RaceSceneName(game::GameType::FreeRide, map.value, time.value);
            engine::SceneManager::RegisterScene(name,
                                                [onRace, name](engine::Scene&) { onRace(name); });
        }
    }
    game::DataController::SetPlayerName("Rider 4711");
    if (!app.cars.empty()) {
        game::DataController::SetLastSelectedCarModel(app.cars.front().model);
    }
    game::DataController::SetShouldDisplayTrainerForScenario(false);
    // Today's login bonus already taken, so its window does not open over the main screen.
    game::DataController::SetNextLoginBonusDate(engine::TrustedClock::TodayLocal().AddDays(1));
    return sound;
}

}  // namespace testsupport
