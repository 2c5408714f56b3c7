// Loads the traffic catalogue (content/data/traffic.json): the kinds of vehicle on the road and
// the rival riders' vehicles of the career, with the numbers their templates carry.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"
#include "game/run/Enums.h"
#include "game/traffic/TrafficController.h"

namespace content {

// One kind of traffic vehicle: the template "Traffic/" + name and the spawner's row.
struct TrafficKind {
    std::string name;
    game::AIType type = game::AIType::Normal;
    int count = 0;          // copies the spawner makes; rival riders' vehicles are made per race
    int level = 1;          // 1..3
    float minSpeed = 0.0f;  // km/h
    float maxSpeed = 0.0f;  // km/h
    float accelerationRate = 0.5f;  // × 100 km/h per second
    float brakeRate = 1.0f;         // × 100 km/h per second
    float skidAngle = 0.0f;         // degrees of body lean in a lane change (action mode)
    float width = 0.0f;             // m
    float length = 0.0f;            // m
    float height = 0.0f;            // m
    game::AudioType hornType = game::AudioType::SMALL_HORN;
};

class TrafficCatalogue {
public:
    using Result = engine::Result<std::vector<TrafficKind>>;

    static constexpr std::string_view RelativePath = "data/traffic.json";

    // Reads RelativePath under contentRoot (the built-in content folder when none is given).
    static Result Load(const std::optional<std::filesystem::path>& contentRoot = std::nullopt);
    // Parses a document; sourceName opens every error message.
    static Result Parse(std::string_view text, std::string_view sourceName);

    // The spawner's catalogue rows, in catalogue order.
    static std::vector<game::TrafficCar> SpawnerRows(const std::vector<TrafficKind>& kinds);
};

}  // namespace content
