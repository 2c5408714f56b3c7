// Loads the motorbike catalogue (content/data/motorbikes.json) into the records the game rides,
// buys and upgrades, and refuses a catalogue that the game could not use.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"
#include "game/vehicle/CarData.h"

namespace content {

class MotorbikeCatalogue {
public:
    using Result = engine::Result<std::vector<game::CarData>>;

    static constexpr std::string_view RelativePath = "data/motorbikes.json";

    // Reads RelativePath under contentRoot (the built-in content folder when none is given).
    // The records come back numbered: Index and every item's index are their positions.
    static Result Load(const std::optional<std::filesystem::path>& contentRoot = std::nullopt);

    // Parses a document; sourceName opens every error message.
    static Result Parse(std::string_view text, std::string_view sourceName);
};

}  // namespace content
