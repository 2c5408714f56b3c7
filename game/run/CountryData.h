// One country of the profile's country list: the code saved as the player's country, the name
// shown, and the flag picture.
#pragma once

#include <string>

namespace game {

struct CountryData {
    std::string name;  // English display name, e.g. "United States of America"
    std::string code;  // ISO 3166-1 alpha-2 code, e.g. "US"
    // Resource name of the flag picture. The pictures are made by the content layer, so the
    // game keeps only the name it asks for.
    std::string flag;
};

}  // namespace game
