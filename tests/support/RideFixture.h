// Builds one race scene headless for a test (mode, map, time of day, motorbike, traffic on or
// off, a career race or an online game record) and steps it frame by frame at the fixed
// 1/60 s of headless runs. Every test starts in a fresh process (TestMain), so a fixture is
// made once per test.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "content/catalogue/CountryCatalogue.h"
#include "content/catalogue/MotorbikeCatalogue.h"
#include "content/prefabs/MotorbikePrefabs.h"
#include "content/prefabs/TrafficPrefabs.h"
#include "content/scenes/RaceScenes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/frame.h"
#include "game/career/RaceData.h"
#include "game/career/RacingController.h"
#include "game/data/DataController.h"
#include "game/online/MultiplayerConnection.h"
#include "game/run/ApplicationController.h"
#include "game/run/GameController.h"
#include "game/run/LevelController.h"
#include "game/vehicle/CarController.h"

namespace testsupport {

struct RideOptions {
    game::GameType mode = game::GameType::FreeRide;
    game::MapType map = game::MapType::Village;
    game::TimeOfDay timeOfDay = game::TimeOfDay::Day;
    std::string bike;  // catalogue model; empty: the catalogue's first motorbike
    bool traffic = true;
    std::uint32_t seed = 1;
    game::RaceData race;        // career races: the current race
    game::GameData onlineGame;  // online races: the game record
    int targetDistanceKm = 0;   // online races: the room's distance
};

class RideFixture {
public:
    static constexpr const char* SceneName = "ride_fixture";

    explicit RideFixture(RideOptions options = {}) : _options(std::move(options)) {
        engine::Random::Shared().InitState(_options.seed);
        MakeApplicationState();
        content::RegisterMotorbikePrefabs();
        content::RegisterTrafficPrefabs();
        content::RegisterRaceScenes();
        content::RaceSceneOptions sceneOptions;
        sceneOptions.traffic = _options.traffic;
        const game::MapType map = _options.map;
        const game::TimeOfDay timeOfDay = _options.timeOfDay;
        engine::SceneManager::RegisterScene(
            SceneName, [map, timeOfDay, sceneOptions](engine::Scene& scene) {
                content::BuildRaceScene(scene, map, timeOfDay, sceneOptions);
            });
        engine::SceneManager::LoadScene(SceneName);
    }

    // Steps `frames` frames of 1/60 s.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            engine::Frame::Step(engine::Frame::HeadlessStepSeconds);
        }
    }
    // One frame that stalls for `realSeconds` (the app in the background): the game clocks
    // move by at most 0.1 s, the real clock by the whole stall.
    void Stall(float realSeconds) { engine::Frame::Step(realSeconds); }
    // Steps whole frames until `seconds` of real time have passed (rounded to frames).
    void StepSeconds(float seconds) { Step(FramesFor(seconds)); }
    static int FramesFor(float seconds) {
        return static_cast<int>(seconds / engine::Frame::HeadlessStepSeconds + 0.5f);
    }
    // Steps until the countdown has ended and the run is InGame (at most 10 s).
    // (A new process starts InGame, so the first frame, which starts the run, always runs.)
    void StepUntilInGame() {
        Step();
        for (int i = 0; i < 600 && game::GameController::Status != game::GameStatus::InGame; ++i) {
            Step();
        }
        if (game::GameController::Status != game::GameStatus::InGame) {
            throw std::runtime_error("ride fixture: the run never reached InGame");
        }
    }

    [[nodiscard]] game::GameController& Game() const {
        game::GameController* controller = game::GameController::Instance();
        if (controller == nullptr) {
            throw std::runtime_error("ride fixture: the scene has no GameController");
        }
        return *controller;
    }
    [[nodiscard]] game::CarController* Bike() const {
        return game::GameController::PlayerCar.Get();
    }
    [[nodiscard]] game::LevelController* Level() const { return game::LevelController::Instance(); }
    [[nodiscard]] const RideOptions& Options() const { return _options; }

private:
    void MakeApplicationState() {
        auto catalogue = content::MotorbikeCatalogue::Load();
        if (!catalogue) {
            throw std::runtime_error(catalogue.Error());
        }
        auto& appObject = engine::GameObject::Create("ApplicationController");
        auto& app = appObject.AddComponent<game::ApplicationController>();
        app.cars = std::move(catalogue).Value();
        if (auto countries = content::CountryCatalogue::Load()) {
            app.countries = std::move(countries).Value();
        }
        game::ApplicationController::CurrentGameType = _options.mode;
        game::ApplicationController::CurrentMapType = _options.map;
        game::ApplicationController::CurrentTimeOfDay = _options.timeOfDay;
        const std::string model = _options.bike.empty() ? app.cars.front().model : _options.bike;
        game::DataController::SetLastSelectedCarModel(model);

        if (_options.mode == game::GameType::Racing) {
            auto& racingObject = engine::GameObject::Create("RacingController");
            auto& racing = racingObject.AddComponent<game::RacingController>();
            game::Maps map;
            map.mapType = _options.map;
            map.name = "fixture";
            map.races.push_back(_options.race);
            racing.maps.push_back(map);
            racing.currentRace = _options.race;
        }
        if (_options.mode == game::GameType::Multiplayer) {
            game::MultiplayerConnection::CurrentGame = _options.onlineGame;
            if (game::MultiplayerConnection::CurrentGame.Opponent.CarData.CarModel.empty()) {
                game::MultiplayerConnection::CurrentGame.Opponent.CarData.CarModel = model;
            }
            game::MultiplayerConnection::SelectedRoomType.TargetDistance =
                _options.targetDistanceKm;
            game::MultiplayerConnection::SelectedRoomType.Level = _options.map;
        }
    }

    RideOptions _options;
};

}  // namespace testsupport
