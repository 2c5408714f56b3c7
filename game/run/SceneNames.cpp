// The race scene name rule.
#include "game/run/SceneNames.h"

#include <cctype>

namespace game {
namespace {

// Builds a race scene's name by joining the lower-cased map and time names with an underscore.
void AppendLower(std::string& out, std::string_view text) {
    for (char c : text) {
        // The cast matters: tolower is undefined for negative char values other than EOF.
        out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
}

}  // namespace

std::string RaceSceneName(GameType gameType, MapType mapType, TimeOfDay timeOfDay) {
    MapType sceneMap = gameType == GameType::Racing ? BaseMap(mapType) : mapType;
    std::string name;
    AppendLower(name, ToString(sceneMap));
    name.push_back('_');
    AppendLower(name, ToString(timeOfDay));
    return name;
}

}  // namespace game
