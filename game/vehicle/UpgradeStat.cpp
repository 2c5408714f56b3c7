// The upgrade stat table: save keys, catalogue fields and the game's balance for each step.
#include "game/vehicle/UpgradeStat.h"

#include <cassert>
#include <cstddef>

#include "game/vehicle/CarData.h"

namespace game {
namespace {

// Each step adds 4.96 km/h top speed, 7.5 km/h/s braking, 7.5 handling, 3 km/h/s acceleration or
// 1 s of nitro. Columns: stat, save key prefix, base and limit fields, scale, step fraction,
// maximum-rating step fraction, price divisors, garage bar maximum.
constexpr std::array<UpgradeStatRow, ValueCount<UpgradeStat>()> Rows{{
    {UpgradeStat::MaxSpeed, "carMaxSpeed_", &CarData::maxSpeed, &CarData::maxSpeedMaxUpgrades, 160,
     0.031f, 0.03f, 33.0f, 70.0f, 450.0f},
    {UpgradeStat::Braking, "carBrakingSpeed_", &CarData::braking, &CarData::brakingMaxUpgrades, 250,
     0.03f, 0.03f, 50.0f, 100.0f, 250.0f},
    // Handling is saved under its old name, "strafe speed".
    {UpgradeStat::Handling, "carStrafeSpeed_", &CarData::handling, &CarData::handlingMaxUpgrades,
     250, 0.03f, 0.03f, 50.0f, 90.0f, 250.0f},
    {UpgradeStat::Acceleration, "carAcceleration_", &CarData::acceleration,
     &CarData::accelerationMaxUpgrades, 100, 0.03f, 0.03f, 35.0f, 75.0f, 100.0f},
    {UpgradeStat::Nitro, "carNitro_", &CarData::nitro, &CarData::nitroMaxUpgrades, 1, 1.0f, 1.0f,
     30.0f, 50.0f, 8.0f},
}};

constexpr bool RowsFollowTheEnumeration() {
    for (std::size_t i = 0; i < Rows.size(); ++i) {
        if (static_cast<std::size_t>(Rows[i].stat) != i) {
            return false;
        }
    }
    return true;
}
static_assert(RowsFollowTheEnumeration(), "one row per upgrade stat, in the enumeration's order");

}  // namespace

const UpgradeStatRow& RowOf(UpgradeStat stat) {
    assert(IsDefined(stat) && "upgrades: not an upgrade stat");
    return Rows[static_cast<std::size_t>(stat)];
}

}  // namespace game
