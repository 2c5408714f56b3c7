// The race scenes, built headless from the game's content: the road of the map (tiles from
// content/data/roads.json, trains beside it), the run controller, the traffic, the input and
// the stand-ins of the screens, camera and sound that later work fills in.
#pragma once

#include <string>
#include <vector>

#include "game/run/Enums.h"

namespace engine {
class Scene;
}

namespace content {

struct RaceSceneOptions {
    // False keeps ordinary, sport and police traffic from being filled in or spawned (a tool
    // switch for tests and scenarios; placed vehicles and racers still drive).
    bool traffic = true;
};

// Registers every race scene by its name ("village_day" ... "winter_night", and the second
// versions of Winter, City and Desert, which ride the first version's road), the finish line
// "Level/FinishLine", and a bare "mainmenu" when no menu scene is registered yet (so leaving a
// race works headless). Idempotent: names already registered are left as they are.
void RegisterRaceScenes();

// Builds the race scene of this map and time of day into `scene` (the builder the registered
// scenes use; tests call it with their own options). Registers the map's road piece templates
// "Roads/<Map>/<tile>" on first use; logs an error and builds nothing when the road content
// cannot be loaded.
void BuildRaceScene(engine::Scene& scene, game::MapType map, game::TimeOfDay timeOfDay,
                    const RaceSceneOptions& options = {});

// One road piece of a map as the race scenes make it: its template and its length along z.
struct RoadPiece {
    std::string path;  // "Roads/<Map>/<tile>"
    float lengthMetres = 0.0f;
};

// Registers the templates of a map's road pieces (scenery and night lights included) and
// returns them in catalogue order, for scenes that lay a road of their own (the story). Empty,
// with an error logged, when the road content cannot be loaded.
std::vector<RoadPiece> RegisterRoadPieces(game::MapType map);

}  // namespace content
