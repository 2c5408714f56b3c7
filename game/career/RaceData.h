// The records of the career race catalogue that a race scene reads: one race with its rule,
// weather, length and traffic, the rival riders, and a map's list of races.
#pragma once

#include <string>
#include <vector>

#include "game/run/Enums.h"

namespace game {

struct RaceData {
    int id = 0;  // index in its map's list; shown as id + 1
    RaceMode raceMode = RaceMode::Normal;
    TimeOfDay timeOfDay = TimeOfDay::Day;
    bool rain = false;
    bool snow = false;  // wins over rain when both are set
    float difficulty = 0.0f;
    float distance = 0.0f;  // metres; not used in Elimination
    float trafficRate = 0.0f;
    float trafficMobility = 0.0f;
    float policeRate = 0.0f;
    float time = 0.0f;                // seconds: Timed limit, Elimination interval
    std::vector<RacerLabels> racers;  // the rivals, in order
    int prizeCoin = 0;
    int prizeXp = 0;
    RaceBonusType bonusType = RaceBonusType::None;
    float bonusTime = 0.0f;  // seconds, WhenFinishInTime
    int bonusCoin = 0;
};

// A rival rider (or, with the label Player, the player's own avatar).
struct RacerData {
    RacerLabels label = RacerLabels::Player;
    std::string name;         // the avatar's shown name
    std::string vehicleName;  // the rival's vehicle: template "Traffic/" + vehicleName
    int vehiclePr = 0;
    std::string flag = {};  // the avatar's flag picture, a resource name as CountryData::flag
};

struct Maps {
    std::string name;
    MapType mapType = MapType::Village;
    std::vector<RaceData> races;
    int unlockLevel = 0;
};

}  // namespace game
