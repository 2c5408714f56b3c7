// Names of the game's scenes, and the rule that turns a run's mode, map and time of day into
// the race scene to load.
#pragma once

#include <string>
#include <string_view>

#include "game/run/Enums.h"

namespace game {

// The first scene of every game run: it brings the services up, then loads the story or the menu.
inline constexpr std::string_view StartupSceneName = "startup";
inline constexpr std::string_view MainMenuSceneName = "mainmenu";
inline constexpr std::string_view ScenarioSceneName = "scenario";

// Career races share the scenes of the map's BaseMap: Winter2, City2 and Desert2 race on
// "winter", "city" and "desert". Free ride and online races use the map's own name.
// The result is "<map>_<time>" in lower case, e.g. "city_night".
std::string RaceSceneName(GameType gameType, MapType mapType, TimeOfDay timeOfDay);

}  // namespace game
