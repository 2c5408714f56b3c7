// The career catalogue's look-ups and its survive-load single instance.
#include "game/career/RacingController.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Process.h"
#include "engine/core/SceneManager.h"
#include "game/data/DataController.h"
#include "game/run/ApplicationController.h"
#include "game/services/CloudServicesManager.h"
#include "game/traffic/AIController.h"
#include "game/traffic/TrafficController.h"

namespace game {

RacingController* RacingController::Instance() {
    return _instance.Get();
}

void RacingController::Awake() {
    _instance.ClaimSurviving(*this);
}

// Falls back to the first map, so a map type without a record still gives a list of races. Use
// GetMapFromLevelType where a missing map has to show as null.
const Maps* RacingController::CurrentMap() const {
    if (maps.empty()) {
        return nullptr;
    }
    for (const Maps& map : maps) {
        if (map.mapType == ApplicationController::CurrentMapType) {
            return &map;
        }
    }
    return &maps.front();
}

// The id is an index into the current map's list, so the same id means another race once
// CurrentMapType changes. A negative id is turned away before the cast to an unsigned index.
const RaceData* RacingController::GetRaceData(int id) const {
    const Maps* map = CurrentMap();
    if (map == nullptr || id < 0 || id >= static_cast<int>(map->races.size())) {
        return nullptr;
    }
    return &map->races[static_cast<std::size_t>(id)];
}

const RacerData* RacingController::GetRacerDataFromName(RacerLabels label) const {
    for (const RacerData& racer : racers) {
        if (racer.label == label) {
            return &racer;
        }
    }
    return nullptr;
}

// Rider and vehicle are tied by the object's name alone, so two rows with the same vehicleName
// would both get the first such car.
AIController* RacingController::GetAiControllerForRacer(RacerLabels label) const {
    const RacerData* racer = GetRacerDataFromName(label);
    TrafficController* traffic = TrafficController::Instance();
    if (racer == nullptr || traffic == nullptr) {
        return nullptr;
    }
    for (AIController* car : traffic->activeAI) {
        if (car->gameObject().Name() == racer->vehicleName) {
            return car;
        }
    }
    return nullptr;
}

int RacingController::LastUnlockedRaceId(const Maps& map) {
    return DataController::GetLastUnlockedRaceIdForMapType(map.mapType);
}

// Starts at 1 because the player rides in each race: three rivals give a field of 4, and an empty
// catalogue gives 1.
std::size_t RacingController::LargestField() const {
    std::size_t largest = 1;
    for (const Maps& map : maps) {
        for (const RaceData& race : map.races) {
            largest = std::max(largest, race.racers.size() + 1);
        }
    }
    return largest;
}

MapType RacingController::NextMapInCareer(MapType map) {
    // Stops one short of the end so that i + 1 stays inside the array; the last map therefore
    // matches nothing and is returned as it is.
    for (std::size_t i = 0; i + 1 < CareerOrder.size(); ++i) {
        if (CareerOrder[i] == map) {
            return CareerOrder[i + 1];
        }
    }
    return map;
}

// Does not check the result itself, so call it after a win, while currentRace is still the race
// that was won.
void RacingController::SetToNextRace() {
    const MapType mapType = ApplicationController::CurrentMapType;
    const int lastUnlocked = DataController::GetLastUnlockedRaceIdForMapType(mapType);
    if (currentRace.id != lastUnlocked) {
        return;  // replaying an earlier race unlocks nothing
    }
    CloudServicesManager::LogEvent("level_up");
    const int next = lastUnlocked + 1;
    // Saved before the map's end is checked, so a finished map stores an id one past its last
    // race. With ten races, winning id 9 stores 10, and 10 < 10 fails, so the career moves on. A
    // later replay of race 9 no longer equals the stored 10 and returns early above.
    DataController::SetLastUnlockedRaceIdForMapType(mapType, next);
    const Maps* map = GetMapFromLevelType(mapType);
    if (map == nullptr || next < static_cast<int>(map->races.size())) {
        return;
    }
    ApplicationController::CurrentMapType = NextMapInCareer(mapType);
}

const Maps* RacingController::GetMapFromLevelType(MapType type) const {
    for (const Maps& map : maps) {
        if (map.mapType == type) {
            return &map;
        }
    }
    return nullptr;
}

void RacingController::ResetState() {
    _instance.Reset();
}

LANESPLIT_REGISTER_RESET(RacingController, &RacingController::ResetState);

}  // namespace game
