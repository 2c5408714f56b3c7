// One headless ride as data: what the `ride` flags or a scenario file ask for (mode, map,
// time of day, seed, the motorbike with its upgrades and test overrides, traffic, placed
// vehicles, the career race or online room, and an input timeline).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Result.h"
#include "engine/input/Input.h"
#include "game/career/RaceData.h"
#include "game/run/Enums.h"

namespace app {

// One step of the input timeline: from `frame` on, the fields that are set hold.
struct TimelineEntry {
    int frame = 0;                  // the entry's time × 60, rounded
    std::optional<float> steering;  // the "Horizontal" axis, -1..+1
    std::optional<bool> gas;
    std::optional<bool> brake;
    std::optional<bool> nitro;
    std::optional<bool> frontLift;
    std::vector<int> buttons;  // game-pad buttons held during this entry (0..9)
    // A finger's tap on the middle of the screen element at this path of object names from a
    // scene root ("HUD/DialogCanvas/GameOver/container/panel/restartButton").
    std::string tap;
    std::vector<engine::KeyCode>
        keys;  // keys held during this entry (given by name: "Escape", "C")
};

struct PlacedVehicle {
    std::string kind;  // traffic catalogue name
    float x = 0.0f;    // metres across the road (from "lane" or "x")
    float z = 0.0f;    // metres along the road, the player starts at 0
    float speedKmh = 0.0f;
};

// Overrides of catalogue fields of the ridden motorbike (tests only).
struct BikeOverrides {
    std::optional<float> maxSpeed, braking, handling, acceleration, nitro, xRotationFactor, width,
        length;
    std::optional<int> maxEngineGear;
    std::optional<bool> hasExtraLife;
};

// The career race fields a scenario gives (over a catalogue race, or over the defaults).
struct RaceOverrides {
    std::optional<game::RaceMode> mode;
    std::optional<game::RaceBonusType> bonus;
    std::optional<float> distance, difficulty, trafficRate, trafficMobility, policeRate, time,
        bonusTime;
    std::optional<int> prizeCoin, prizeXp, bonusCoin;
    std::optional<bool> rain, snow;
    // The rivals' speeds in km/h, in race order: each rides at that pace whatever the difficulty.
    std::vector<float> rivalSpeedsKmh;

    void ApplyTo(game::RaceData& race) const;
};

struct RideScenario {
    game::GameType mode = game::GameType::FreeRide;
    game::MapType map = game::MapType::Village;
    game::TimeOfDay timeOfDay = game::TimeOfDay::Day;
    std::uint32_t seed = 1;
    float seconds = 60.0f;
    std::string bike;  // empty: the save's selected motorbike, else the catalogue's first
    int upgradeMaxSpeed = 0, upgradeBraking = 0, upgradeHandling = 0, upgradeAcceleration = 0,
        upgradeNitro = 0;
    BikeOverrides overrides;
    bool traffic = true;
    std::vector<PlacedVehicle> placed;
    std::optional<float> botSkill;                // the bot rides when set
    std::optional<game::CameraMode> camera;       // the view at the start; unset: Hood (tool rides)
    std::optional<float> sfxVolume, musicVolume;  // the settings' volumes 0..1; unset: the save's
    // Unset: JOYSTICK (keys, pads and the bot) for tool rides.
    std::optional<game::ControlMode> controls;
    game::RaceData race;                  // career races given inline
    std::vector<std::string> raceRacers;  // career rivals' vehicle names, in order
    // Career races from the catalogue: the map's race of this id, with the fields the scenario's
    // race gives laid over it.
    std::optional<int> catalogueRace;
    RaceOverrides raceOverrides;
    int targetDistanceKm = 3;             // online races
    bool isPlayer1 = true;                // online races
    std::vector<TimelineEntry> timeline;  // by frame, ascending
    nlohmann::json expect;                // what a scenario test checks; the runner ignores it

    // A game run rides on the player's save: the save's bike and settings ride, and only what
    // the command line names (the bike, the camera, the controls) rides in their place for this
    // run, unsaved. A tool run sets its in-memory save up from this scenario.
    bool playerSave = false;
};

// The `ride` subcommand's flags as given; unset ones leave the scenario's (or the default) value.
struct RideFlags {
    std::optional<std::string> mode, map, time, bike, scenario, trace, camera, controls;
    std::optional<std::string> audio;  // none, null or openal (sound device; see AudioSetup.h)
    std::optional<std::uint32_t> seed;
    std::optional<float> seconds;
    std::optional<float> botSkill;  // --bot alone gives DefaultBotSkill
    std::optional<int> race;        // --race: the catalogue race of the map (career)
    bool save = false;              // --save: a headless ride on the player's save
};
inline constexpr float DefaultBotSkill = 0.8f;

// Reads a scenario document over `defaults`; a malformed document fails naming the field
// ("timeline[2].steering: ...").
engine::Result<RideScenario> ParseScenario(const nlohmann::json& document,
                                           RideScenario defaults = {});

// The mode names of the command line and of scenarios: freeride, career, online (the
// enumeration names FreeRide, Racing and Multiplayer are accepted too).
std::optional<game::GameType> ParseMode(const std::string& text);
// Map and time-of-day names, case-insensitive ("village", "Night").
std::optional<game::MapType> ParseMap(const std::string& text);
std::optional<game::TimeOfDay> ParseTimeOfDay(const std::string& text);
// Camera views (Top, Back, Front, Hood) and control modes (GYRO, STEERING_WHEEL, BUTTONS,
// JOYSTICK), case-insensitive; None is not a view one can ask for.
std::optional<game::CameraMode> ParseCameraMode(const std::string& text);
std::optional<game::ControlMode> ParseControlMode(const std::string& text);
std::string ModeName(game::GameType mode);
// Key names as scenarios write them: "Escape", "Space", "LeftShift", "C" ... (case-insensitive).
std::optional<engine::KeyCode> ParseKey(const std::string& text);

}  // namespace app
