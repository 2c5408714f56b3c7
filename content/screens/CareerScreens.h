// The career's and free ride's menu screens: the gangs (a button per map with its leader,
// completion and lock), the career map (the long scrolling map picture with its race points and
// the chosen race's panel) and the free ride screen (four maps with their records and locks).
#pragma once

namespace engine {
class GameObject;
}

namespace game {
class FreeRideController;
class GangsController;
class MapController;
class SharedMenusController;
}  // namespace game

namespace content::ui {

// Above the menu canvas and below the exit question.
inline constexpr int CareerSortingOrder = 5;
inline constexpr int CareerFocusPriority = 5;

struct CareerScreens {
    game::GangsController* gangs = nullptr;
    game::MapController* map = nullptr;
    game::FreeRideController* freeRide = nullptr;
    game::SharedMenusController* currencyBar = nullptr;
};

// Builds the three screens, hidden, under `parent`. The career map makes a race point for each
// race of the catalogue (game::RacingController) that is loaded now.
CareerScreens BuildCareerScreens(engine::GameObject& parent);

}  // namespace content::ui
