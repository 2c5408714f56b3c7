// The career race catalogue: maps with their races, the rival riders, and the race the player
// chose on the career map (`currentRace`), read by the race scene. Application-wide: it
// survives scene loads, and a second copy removes itself at creation.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/SceneInstance.h"
#include "game/career/RaceData.h"

namespace game {

class AIController;

class RacingController : public engine::Behaviour {
public:
    std::vector<Maps> maps;
    std::vector<RacerData> racers;
    RaceData currentRace;
    // Position pictures: entry k - 1 shows position k (race HUD list, race end).
    std::vector<std::string> positionPictures;
    // Rows the race HUD list and the race end build: at least the largest race's field.
    int racerRows = 0;

    // The order in which finishing a map opens the next; the last one stays.
    static constexpr std::array<MapType, 7> CareerOrder{
        MapType::Village, MapType::Desert, MapType::Winter, MapType::City,
        MapType::Winter2, MapType::City2,  MapType::Desert2};
    // The map after `map` in CareerOrder; the last map (or one outside the order) gives itself.
    [[nodiscard]] static MapType NextMapInCareer(MapType map);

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
    // The first active traffic vehicle whose object is named as the racer's vehicleName; nullptr
    // when the racer has no row or no such vehicle is on the road. Walks the traffic: call it at
    // set-up, not per frame.
    [[nodiscard]] AIController* GetAiControllerForRacer(RacerLabels label) const;
    [[nodiscard]] const Maps* GetMapFromLevelType(MapType type) const;
    // The saved last unlocked race id of the map (0 on a fresh save).
    [[nodiscard]] static int LastUnlockedRaceId(const Maps& map);
    // The largest field of any race: its rivals and the player.
    [[nodiscard]] std::size_t LargestField() const;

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
