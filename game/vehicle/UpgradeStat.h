// The five stats a motorbike's upgrades raise, and the one table that says for each where its
// level is saved, which catalogue fields hold its base value and limit, and what a step adds and
// costs. DataController and CarData answer every per-stat question from this table.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "game/run/Enums.h"

namespace game {

class CarData;

// Numbered as the table's rows (the numbers are not saved); handling is the old "strafe speed".
enum class UpgradeStat : std::int32_t {
    MaxSpeed = 0,
    Braking = 1,
    Handling = 2,
    Acceleration = 3,
    Nitro = 4
};

template <>
struct EnumTable<UpgradeStat> {
    static constexpr std::array Entries{
        EnumEntry<UpgradeStat>{UpgradeStat::MaxSpeed, "MaxSpeed"},
        EnumEntry<UpgradeStat>{UpgradeStat::Braking, "Braking"},
        EnumEntry<UpgradeStat>{UpgradeStat::Handling, "Handling"},
        EnumEntry<UpgradeStat>{UpgradeStat::Acceleration, "Acceleration"},
        EnumEntry<UpgradeStat>{UpgradeStat::Nitro, "Nitro"},
    };
};

struct UpgradeStatRow {
    UpgradeStat stat;
    // The saved level is under this prefix + the motorbike's model; never rename one.
    std::string_view saveKeyPrefix;
    // The catalogue's base value and its number of steps.
    float CarData::*base;
    int CarData::*maxUpgrades;
    // A step adds scale × stepFraction: the designers' per-stat scale times a step fraction.
    int scale;
    float stepFraction;
    // The step the maximum performance rating counts with (top speed: 0.03 there, 0.031 on the
    // road, so a fully upgraded motorbike reads a little above its maximum, as the game shows).
    float maxPrStepFraction;
    // Next step's price: floor((P / priceDivisor + L × P / perLevelDivisor) / 100) × 100 coins
    // for a motorbike of price P at level L.
    float priceDivisor;
    float perLevelPriceDivisor;
    // The garage's bar for the stat is full at this value: no motorbike goes past it.
    float garageBarMaximum;
};

// The row of `stat`.
const UpgradeStatRow& RowOf(UpgradeStat stat);

}  // namespace game
