// Loads the profile's country list (content/data/countries.json).
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"
#include "game/run/CountryData.h"

namespace content {

class CountryCatalogue {
public:
    using Result = engine::Result<std::vector<game::CountryData>>;

    static constexpr std::string_view RelativePath = "data/countries.json";

    // Reads RelativePath under contentRoot (the built-in content folder when none is given).
    static Result Load(const std::optional<std::filesystem::path>& contentRoot = std::nullopt);

    // Parses a document; sourceName opens every error message.
    static Result Parse(std::string_view text, std::string_view sourceName);
};

}  // namespace content
