// The tires of the tire studio ("Tires/<name>/model"): one wheel each, its own tread and
// sidewall, made in code. The names are the tire kinds the showroom pictures.
#pragma once

#include <string>
#include <vector>

namespace content {

// The tire kinds, in the order the studio shows them.
const std::vector<std::string>& TireNames();

// Registers "Tires/<name>/model" for every kind (templates already registered are kept).
void RegisterTireModels();

}  // namespace content
