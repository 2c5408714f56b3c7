// Loads the career race catalogue (content/data/races.json): the maps with their gangs and
// races, the rival riders with their avatars and vehicles, and the position pictures; refuses a
// catalogue a race could not be run or shown from.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/catalogue/TrafficCatalogue.h"
#include "engine/core/Result.h"
#include "game/career/RaceData.h"

namespace game {
class RacingController;
}

namespace content {

struct RaceCatalogueData {
    std::vector<game::Maps> maps;
    std::vector<game::RacerData> racers;
    std::vector<std::string> positionPictures;
    int racerRows = 0;
};

class RaceCatalogue {
public:
    using Result = engine::Result<RaceCatalogueData>;

    static constexpr std::string_view RelativePath = "data/races.json";

    // Reads RelativePath under contentRoot (the built-in content folder when none is given).
    // Every rival must ride a racer vehicle of `traffic`.
    static Result Load(const std::vector<TrafficKind>& traffic,
                       const std::optional<std::filesystem::path>& contentRoot = std::nullopt);
    // Parses a document; sourceName opens every error message.
    static Result Parse(std::string_view text, std::string_view sourceName,
                        const std::vector<TrafficKind>& traffic);

    // The catalogue's rows into the live catalogue object (its current race is left alone).
    static void Install(RaceCatalogueData data, game::RacingController& racing);
};

}  // namespace content
