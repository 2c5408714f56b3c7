// The garage's four tabs. Their names go into the tabs' analytics events ("garage_tab_Color"),
// so they must never be renamed.
#pragma once

#include <array>
#include <cstdint>

#include "game/run/Enums.h"

namespace game {

enum class GarageTabType : std::int32_t { Color = 0, Decal = 1, Upgrades = 2, Tires = 3 };

template <>
struct EnumTable<GarageTabType> {
    static constexpr std::array Entries{
        EnumEntry<GarageTabType>{GarageTabType::Color, "Color"},
        EnumEntry<GarageTabType>{GarageTabType::Decal, "Decal"},
        EnumEntry<GarageTabType>{GarageTabType::Upgrades, "Upgrades"},
        EnumEntry<GarageTabType>{GarageTabType::Tires, "Tires"},
    };
};

}  // namespace game
