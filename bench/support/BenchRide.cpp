// The benchmarks' free ride.
#include "bench/support/BenchRide.h"

#include "content/catalogue/CountryCatalogue.h"
#include "content/catalogue/MotorbikeCatalogue.h"
#include "content/prefabs/MotorbikePrefabs.h"
#include "content/prefabs/TrafficPrefabs.h"
#include "content/scenes/RaceScenes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Process.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "game/data/DataController.h"
#include "game/run/ApplicationController.h"

namespace benchsupport {

void LoadBenchRide(const BenchRideOptions& options) {
    engine::Process::Reset();
    engine::Log::SetLevel(engine::LogLevel::Error);
    engine::Random::Shared().InitState(options.seed);
    auto& app = engine::GameObject::Create("ApplicationController")
                    .AddComponent<game::ApplicationController>();
    app.cars = content::MotorbikeCatalogue::Load().Value();
    app.countries = content::CountryCatalogue::Load().Value();
    game::ApplicationController::CurrentGameType = game::GameType::FreeRide;
    game::DataController::SetQualityLevel(options.quality);
    game::DataController::SetControlMode(game::ControlMode::JOYSTICK);
    game::DataController::SetLastSelectedCarModel(app.cars.front().model);
    content::RegisterMotorbikePrefabs();
    content::RegisterTrafficPrefabs();
    content::RegisterRaceScenes();
    const BenchRideOptions copy = options;
    engine::SceneManager::RegisterScene(options.sceneName, [copy](engine::Scene& scene) {
        content::RaceSceneOptions sceneOptions;
        sceneOptions.traffic = copy.traffic;
        content::BuildRaceScene(scene, copy.map, copy.timeOfDay, sceneOptions);
    });
    engine::SceneManager::LoadScene(options.sceneName);
}

}  // namespace benchsupport
