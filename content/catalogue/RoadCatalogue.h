// Loads the road pieces of each base map (content/data/roads.json): the tile types in their
// level order with length, repeat and the chain of next types, their night decorations and
// particle effects, and the trains beside the road; and refuses a road the level could not lay.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Result.h"
#include "game/run/Enums.h"

namespace content {

struct RoadTile {
    std::string name;     // also names its template "Roads/<Map>/<name>"
    float length = 0.0f;  // metres along z
    int repeat = 0;
    std::vector<int> nextTileTypes;
    // Names of the night decorations (each contains "halo" or "glow").
    std::vector<std::string> decorations;
    int particles = 0;  // particle effects on the piece (spray, smoke, leaves)
    bool highQualityDecoration = false;
};

struct RoadTrain {
    std::string name;
    glm::vec3 startPos{0.0f};
    glm::vec3 endPos{0.0f};
    float speed = 1.0f;       // metres per second
    float startDelay = 0.0f;  // seconds
};

struct RoadMap {
    game::MapType map = game::MapType::Village;
    std::vector<RoadTile> tiles;  // tile type k is tiles[k]
    std::vector<RoadTrain> trains;
};

class RoadCatalogue {
public:
    using Result = engine::Result<std::vector<RoadMap>>;

    static constexpr std::string_view RelativePath = "data/roads.json";

    static Result Load(const std::optional<std::filesystem::path>& contentRoot = std::nullopt);
    static Result Parse(std::string_view text, std::string_view sourceName);

    // The road of `map`, or nullptr.
    static const RoadMap* Find(const std::vector<RoadMap>& roads, game::MapType map);
};

}  // namespace content
