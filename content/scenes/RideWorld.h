// Sets up one ride in a fresh process: the content (catalogues, language tables, prefabs), the
// application state, the save settings the ride needs, a career race or an online game, and the
// race scene. The one set-up the game's rides, the test fixture and the benchmarks share.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Result.h"
#include "game/career/RaceData.h"
#include "game/online/MultiplayerConnection.h"
#include "game/run/Enums.h"
#include "game/vehicle/CarData.h"
#include "game/vehicle/UpgradeStat.h"

namespace content {

// What the ride writes into the save before it starts; a value left unset keeps the save's own
// (a fresh save's default).
struct RideSaveSettings {
    std::optional<int> quality;
    // With the gas the controls ride with: by hand for keys and pads, automatic for the touch
    // modes (so tilt and the wheel can be played with one hand on a desktop).
    std::optional<game::ControlMode> controls;
    std::optional<float> sensitivity;
    std::optional<game::CameraMode> camera;
    std::optional<float> sfxVolume;
    std::optional<float> musicVolume;
    bool ownsBike = false;  // the ridden bike is bought
    // The ridden bike becomes the save's selected motorbike. A ride on the player's save rides
    // the selection and leaves it alone.
    bool selectBike = true;
    // Upgrade levels of the ridden bike, by game::UpgradeStat.
    std::array<int, game::ValueCount<game::UpgradeStat>()> upgradeLevels{};
};

struct RideWorldOptions {
    game::GameType mode = game::GameType::FreeRide;
    game::MapType map = game::MapType::Village;
    game::TimeOfDay timeOfDay = game::TimeOfDay::Day;
    // Catalogue model; empty: the save's selected motorbike, else the catalogue's first.
    std::string bike;
    // False keeps ordinary traffic off the road (placed vehicles and rivals still drive).
    bool traffic = true;
    std::uint32_t seed = 1;  // the game's random numbers
    // Career races: the map's catalogue race with this id, else `race` as given.
    std::optional<int> catalogueRace;
    game::RaceData race;  // career races without a catalogue race: the current race
    // Changes to the career race before it starts (a scenario's overrides).
    std::function<void(game::RaceData&)> tuneRace;
    game::GameData onlineGame;  // online races: the game record (no opponent bike: the player's)
    int targetDistanceKm = 0;   // online races: the room's distance

    // Career races: the rivals' vehicle names in order; when given they are the race's racers
    // (Racer1, Racer2 ... keep their catalogue looks and ride these vehicles).
    std::vector<std::string> rivals;
    // Changes to the ridden bike's catalogue record before the ride (a scenario's overrides).
    std::function<void(game::CarData&)> tuneBike;
    RideSaveSettings save;
    // The window's adverts: the consent form, full-screen adverts the player closes, the banner.
    bool adverts = false;
};

struct RideWorld {
    std::string bike;                                  // the ridden catalogue model
    std::string sceneName;                             // the loaded race scene
    game::TimeOfDay timeOfDay = game::TimeOfDay::Day;  // a catalogue race rides at its own
};

// Seeds the game's random, loads the game's content (content::LoadGameContent) and the race scene;
// the scene is active and its run controller made when this succeeds. Fails naming the file and
// field (or the unknown bike) at fault. A language table at fault costs its language only (logged),
// unless none loads. Once per process: the game's class-wide state is set up for this ride.
engine::Result<RideWorld> LoadRideWorld(const RideWorldOptions& options);

}  // namespace content
