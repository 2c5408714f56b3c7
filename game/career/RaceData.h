// The records of the career race catalogue that a race scene reads: one race with its rule,
// weather, length and traffic, the rival riders with their avatars, and a map's list of races.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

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

// How a rider looks in lists, messages and on the race end. Pictures are sprite paths made by
// the content layer, so the game keeps only the names it asks for.
struct AvatarData {
    std::string name;    // shown in lists and messages
    std::string avatar;  // portrait, "Racers/<picture name>"
    std::string photo;   // the portrait for list rows, "Racers/<picture name>_photo"
    std::string flag;    // "Flags/<country code>"
    glm::vec4 color{1.0f};
};

// A rival rider (or, with the label Player, the player's own avatar).
struct RacerData {
    RacerLabels label = RacerLabels::Player;
    std::string stars;  // picture of the rider's rank, "Racers/Stars<1..5>"
    AvatarData avatar;
    std::string country;      // the flag's country code
    std::string vehicleName;  // the rival's vehicle: template "Traffic/" + vehicleName
    int vehiclePr = 0;
    std::string vehiclePhoto;  // picture of the rival's motorbike
};

struct Maps {
    std::string name;  // the gang that rides the map
    MapType mapType = MapType::Village;
    std::vector<RaceData> races;
    int unlockLevel = 0;  // player level that opens the map
};

// The picture the gang screen and the career map draw as a black silhouette until the map's
// boss is in reach: a boss nobody has met yet stays a shadow.
inline constexpr std::string_view SilhouettePictureName = "avatar20";

// Whether a picture path ("Racers/avatar20") names the silhouette picture.
[[nodiscard]] inline bool IsSilhouettePicture(std::string_view picture) {
    const std::size_t slash = picture.rfind('/');
    const std::string_view name =
        slash == std::string_view::npos ? picture : picture.substr(slash + 1);
    return name == SilhouettePictureName;
}

}  // namespace game
