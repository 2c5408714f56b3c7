// The ride's set-up in the order the game needs it: content first, then the save and the
// application state the scene's controllers read in their Awake, then the scene.
//
// Index: [Content] [Save] [Application] [Scene]
#include "content/scenes/RideWorld.h"

#include <algorithm>

#include <fmt/format.h>

#include "content/scenes/GameContent.h"
#include "content/scenes/RaceScenes.h"
#include "content/screens/AdvertScreens.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "game/career/RacingController.h"
#include "game/data/DataController.h"
#include "game/run/ApplicationController.h"
#include "game/run/GameController.h"
#include "game/run/SceneNames.h"
#include "game/services/AdManager.h"
#include "game/traffic/TrafficController.h"

namespace content {
namespace {

// The scene built for a ride the game has no scene of (traffic off).
constexpr const char* RideSceneName = "ride_world";

// [Content]
// The ridden bike's record in `cars`, or why there is none. No model: the save's selected
// motorbike, else the catalogue's first (a stale selection still rides something).
engine::Result<game::CarData*> FindBike(std::vector<game::CarData>& cars,
                                        const std::string& model) {
    // An empty `model` means the save chooses, so the search runs on the saved selection. The test
    // further down looks at `model` again, not at `wanted`, to tell a request from a saved choice.
    const std::string wanted = model.empty() ? game::DataController::LastSelectedCarModel() : model;
    std::string models;
    for (game::CarData& car : cars) {
        if (car.model == wanted) {
            return &car;
        }
        // Collects the names passed over, so that a failed request can list what the catalogue
        // does hold.
        models += (models.empty() ? "" : ", ") + car.model;
    }
    // Only a bike asked for by name can fail. A saved selection that matches nothing falls back to
    // the first record.
    if (model.empty()) {
        return &cars.front();
    }
    return engine::Fail("bike: '" + model + "' is not in the catalogue (" + models + ")");
}

// [Save]
void WriteSaveSettings(const RideSaveSettings& save, const std::string& model) {
    using game::DataController;
    if (save.quality) {
        DataController::SetQualityLevel(*save.quality);
    }
    if (save.controls) {
        DataController::SetControlMode(*save.controls);
        // Giving the controls also replaces the save's acceleration mode: JOYSTICK gets MANUEL,
        // and every other mode gets AUTO.
        DataController::SetAccelerationMode(*save.controls == game::ControlMode::JOYSTICK
                                                ? game::AccelerationMode::MANUEL
                                                : game::AccelerationMode::AUTO);
    }
    if (save.sensitivity) {
        DataController::SetSensitivity(*save.sensitivity);
    }
    if (save.camera) {
        DataController::SetCameraMode(*save.camera);
    }
    if (save.sfxVolume) {
        DataController::SetSfxVolume(*save.sfxVolume);
    }
    if (save.musicVolume) {
        DataController::SetMusicVolume(*save.musicVolume);
    }
    // False writes nothing, so a bike the save already owns stays owned.
    if (save.ownsBike) {
        DataController::SetCarPurchased(model, true);
    }
    // `model` is the bike that was found, not the one requested, so a stale selection is replaced
    // here by the catalogue's first bike.
    if (save.selectBike) {
        DataController::SetLastSelectedCarModel(model);
    }
    // The array index is cast to the stat, so the array's order must follow the enum. An entry is
    // a number of calls: 3 makes three, 0 makes none.
    for (std::size_t stat = 0; stat < save.upgradeLevels.size(); ++stat) {
        for (int i = 0; i < save.upgradeLevels[stat]; ++i) {
            DataController::IncreaseUpgradeLevel(static_cast<game::UpgradeStat>(stat), model);
        }
    }
}

// [Application]
// The race the ride's career run races: the catalogue's, or the one given, with the ride's
// changes and rivals.
engine::Result<void> SetUpCareer(const RideWorldOptions& options) {
    game::RacingController* racing = game::RacingController::Instance();
    if (racing == nullptr) {
        return engine::Fail("races: the content made no race catalogue");
    }
    game::RaceData race = options.race;
    if (options.catalogueRace) {
        const game::Maps* map = racing->GetMapFromLevelType(options.map);
        // A map that is not in the catalogue counts as having no races, so the range check below
        // turns down every index before `map` is dereferenced.
        const int count = map != nullptr ? static_cast<int>(map->races.size()) : 0;
        if (*options.catalogueRace < 0 || *options.catalogueRace >= count) {
            return engine::Fail(fmt::format("race: {} has races 0..{}; there is no race {}",
                                            game::ToString(options.map), count - 1,
                                            *options.catalogueRace));
        }
        // The number is a position in the map's list. The race is copied, so the rivals and
        // `tuneRace` change this ride's race and not the catalogue's entry.
        race = map->races[static_cast<std::size_t>(*options.catalogueRace)];
    } else {
        race.timeOfDay = options.timeOfDay;
    }
    if (!options.rivals.empty()) {
        if (options.rivals.size() > game::TrafficController::MaxRacers) {
            return engine::Fail(
                fmt::format("race: at most {} rivals", game::TrafficController::MaxRacers));
        }
        race.racers.clear();
        for (std::size_t i = 0; i < options.rivals.size(); ++i) {
            // Labels start at 1: the rival at index 0 gets label value 1 and, if a row has to be
            // made, the name "Rival 1".
            const auto label = static_cast<game::RacerLabels>(static_cast<int>(i) + 1);
            race.racers.push_back(label);
            // A racer row that exists keeps everything but its vehicle. A missing one is added, so
            // each label in the race has a row.
            auto row = std::find_if(racing->racers.begin(), racing->racers.end(),
                                    [label](const game::RacerData& r) { return r.label == label; });
            if (row == racing->racers.end()) {
                game::RacerData added;
                added.label = label;
                added.avatar.name = "Rival " + std::to_string(i + 1);
                // Inserting can invalidate `row`, so it is taken again from the result before the
                // vehicle name is written through it.
                row = racing->racers.insert(racing->racers.end(), added);
            }
            row->vehicleName = options.rivals[i];
        }
    }
    // Runs after the rivals are in place, so the callback sees them and has the last word. It
    // comes before the race is stored, so an id it changes also decides the slot below.
    if (options.tuneRace) {
        options.tuneRace(race);
    }
    if (!options.catalogueRace) {
        // A race of its own stands in for the map's race of its id (or joins the map's list
        // at its end), so its id finds it and the career rules see one map.
        game::Maps* map = nullptr;
        for (game::Maps& entry : racing->maps) {
            if (entry.mapType == options.map) {
                map = &entry;
            }
        }
        if (map == nullptr) {
            map = &racing->maps.emplace_back();
            map->name = "ride";
            map->mapType = options.map;
        }
        // The id doubles as the position in the list. On a map with four races, id 2 replaces the
        // third, while id -1 or 9 is appended and becomes 4. The id is set before the push because
        // the list keeps a copy.
        if (race.id >= 0 && race.id < static_cast<int>(map->races.size())) {
            map->races[static_cast<std::size_t>(race.id)] = race;
        } else {
            race.id = static_cast<int>(map->races.size());
            map->races.push_back(race);
        }
    }
    // Set last, so the current race carries the id it was stored under.
    racing->currentRace = race;
    return {};
}

// Fills the class-wide online state that stands for the matched game and its room.
void SetUpOnline(const RideWorldOptions& options, const std::string& model) {
    game::MultiplayerConnection::CurrentGame = options.onlineGame;
    // Refers to the stored record, so filling in a missing opponent bike leaves the options
    // untouched.
    auto& opponentBike = game::MultiplayerConnection::CurrentGame.Opponent.CarData.CarModel;
    if (opponentBike.empty()) {
        opponentBike = model;
    }
    game::MultiplayerConnection::SelectedRoomType.TargetDistance = options.targetDistanceKm;
    game::MultiplayerConnection::SelectedRoomType.Level = options.map;
}

// A ride has no start-up scene: its advertising starts here (the service is set up for a window
// by the game's content).
void SetUpAdverts() {
    BuildAdvertScreens();
    auto& adObject = engine::GameObject::Create("AdManager");
    // The ride's scene is loaded after this, and the object has to outlive that load.
    engine::SceneManager::DontDestroyOnLoad(adObject);
    adObject.AddComponent<game::AdManager>().Initialize();
}

// [Scene]
std::string RegisterRideScene(const RideWorldOptions& options, game::TimeOfDay timeOfDay) {
    const std::string gameScene = game::RaceSceneName(options.mode, options.map, timeOfDay);
    // The game's own scene serves only a ride with traffic. Without traffic, or when no such scene
    // is registered, one is built under the ride's own name.
    if (options.traffic && engine::SceneManager::IsRegistered(gameScene)) {
        return gameScene;
    }
    RaceSceneOptions sceneOptions;
    sceneOptions.traffic = options.traffic;
    const game::MapType map = options.map;
    // The builder captures copies because it can run after this function has returned.
    engine::SceneManager::RegisterScene(RideSceneName,
                                        [map, timeOfDay, sceneOptions](engine::Scene& scene) {
                                            BuildRaceScene(scene, map, timeOfDay, sceneOptions);
                                        });
    return RideSceneName;
}

}  // namespace

engine::Result<RideWorld> LoadRideWorld(const RideWorldOptions& options) {
    // Seeded before anything is loaded or built, so whatever draws on the shared generator from
    // here on repeats for the same seed.
    engine::Random::Shared().InitState(options.seed);

    RideWorld world;
    content::GameContentOptions contentOptions;
    contentOptions.adverts = options.adverts;
    // Chooses and tunes the bike while the catalogue is still open to change. It captures locals
    // by reference, so it is valid only during this call.
    contentOptions.prepareMotorbikes =
        [&](std::vector<game::CarData>& cars) -> engine::Result<void> {
        const auto ridden = FindBike(cars, options.bike);
        if (!ridden) {
            return engine::Fail(ridden.Error());
        }
        if (options.tuneBike) {
            options.tuneBike(*ridden.Value());
        }
        // Read after tuning, so a model name changed by `tuneBike` is the one the later steps use.
        world.bike = ridden.Value()->model;
        return {};
    };
    if (const auto loaded = LoadGameContent(contentOptions); !loaded) {
        return engine::Fail(loaded.Error());
    }

    // Needs the bike's name, which the content hook above fills in.
    WriteSaveSettings(options.save, world.bike);

    game::ApplicationController::CurrentGameType = options.mode;
    game::ApplicationController::CurrentMapType = options.map;
    game::ApplicationController::CurrentTimeOfDay = options.timeOfDay;
    if (options.mode == game::GameType::Racing) {
        if (const auto career = SetUpCareer(options); !career) {
            return engine::Fail(career.Error());
        }
        // The race decides the time of day, since a catalogue race or `tuneRace` may differ from
        // the options.
        game::ApplicationController::CurrentTimeOfDay =
            game::RacingController::Instance()->currentRace.timeOfDay;
    }
    world.timeOfDay = game::ApplicationController::CurrentTimeOfDay;
    if (options.mode == game::GameType::Multiplayer) {
        SetUpOnline(options, world.bike);
    }
    if (options.adverts) {
        SetUpAdverts();
    }

    // Uses the settled time of day, not the requested one, so the scene matches the race.
    world.sceneName = RegisterRideScene(options, world.timeOfDay);
    engine::SceneManager::LoadScene(world.sceneName);
    // Loading a scene does not by itself prove that it made a run controller, so this is checked
    // before success is reported.
    if (game::GameController::Instance() == nullptr) {
        return engine::Fail("scene: " + world.sceneName + " has no run controller");
    }
    return world;
}

}  // namespace content
