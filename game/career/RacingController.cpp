// The career catalogue's look-ups and its survive-load single instance.
#include "game/career/RacingController.h"

#include "game/services/CloudServicesManager.h"

#include "game/data/DataController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Process.h"
#include "engine/core/SceneManager.h"
#include "game/run/ApplicationController.h"

namespace game {

RacingController* RacingController::Instance() {
    return _instance.Get();
}

void RacingController::Awake() {
    _instance.ClaimSurviving(*this);
}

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

void RacingController::SetToNextRace() {
    const MapType mapType = ApplicationController::CurrentMapType;
    const int lastUnlocked = DataController::GetLastUnlockedRaceIdForMapType(mapType);
    if (currentRace.id != lastUnlocked) {
        return;  // replaying an earlier race unlocks nothing
    }
    CloudServicesManager::LogEvent("level_up");
    const int next = lastUnlocked + 1;
    DataController::SetLastUnlockedRaceIdForMapType(mapType, next);
    const Maps* map = GetMapFromLevelType(mapType);
    if (map == nullptr || next < static_cast<int>(map->races.size())) {
        return;
    }
    // The career's fixed order of maps; the last one stays.
    constexpr MapType Order[] = {MapType::Village, MapType::Desert, MapType::Winter, MapType::City,
                                 MapType::Winter2, MapType::City2,  MapType::Desert2};
    for (std::size_t i = 0; i + 1 < std::size(Order); ++i) {
        if (Order[i] == mapType) {
            ApplicationController::CurrentMapType = Order[i + 1];
            break;
        }
    }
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
