// The career race catalogue: maps with their races, the rival riders, and the race the player
// chose on the career map (`currentRace`), read by the race scene. Application-wide: it
// survives scene loads, and a second copy removes itself at creation.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/SceneInstance.h"
#include "game/career/RaceData.h"

namespace game {

class RacingController : public engine::Behaviour {
public:
    std::vector<Maps> maps;
    std::vector<RacerData> racers;
    RaceData currentRace;

    // The live catalogue; found on first use; nullptr when none was made.
    static RacingController* Instance();

    // The map of the application's current map type; the first map when none matches; nullptr
    // with no maps.
    [[nodiscard]] const Maps* CurrentMap() const;
    // CurrentMap().races[id]; nullptr when out of range.
    [[nodiscard]] const RaceData* GetRaceData(int id) const;
    [[nodiscard]] const RacerData* GetRacerDataFromName(RacerLabels label) const;
    [[nodiscard]] const RacerData* GetPlayerData() const {
        return GetRacerDataFromName(RacerLabels::Player);
    }
    [[nodiscard]] const Maps* GetMapFromLevelType(MapType type) const;

    // Advances the career after `currentRace` was won: only the map's last unlocked race
    // unlocks the next; finishing a map moves the application to the next map.
    void SetToNextRace();

    static void ResetState();

protected:
    void Awake() override;

private:
    static inline engine::SceneInstance<RacingController> _instance;
};

}  // namespace game
