// One motorbike of the catalogue: its base stats and upgrade limits as the content sets them,
// and the upgraded stats, performance rating (PR) and prices that follow from the player's
// saved upgrade levels.
#pragma once

#include <cassert>
#include <cstddef>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "game/vehicle/GarageItem.h"
#include "game/vehicle/UpgradeStat.h"

namespace game {

// The item at a saved or received index of one of a motorbike's item lists; item 0 when the
// index is outside the list (a catalogue edit can shorten a list under an old save or a
// recorded rival).
template <typename Item>
const Item& ItemAt(const std::vector<Item>& items, int index) {
    assert(!items.empty() && "catalogue: every item list holds at least one item");
    if (index < 0 || static_cast<std::size_t>(index) >= items.size()) {
        return items.front();
    }
    return items[static_cast<std::size_t>(index)];
}

class CarData {
public:
    // [Section] Catalogue fields (all but Index come from the content)
    std::string model;  // unique key: names the "Cars/" template and keys all saved data
    std::string displayName;
    int Index = 0;      // position in the catalogue, set when the catalogue is numbered
    int suitIndex = 0;  // rider's suit and helmet pictures worn on this motorbike
    int price = 0;      // coins; 0 means owned from the start
    bool hasExtraLife = false;
    float maxSpeed = 0.0f;      // km/h
    float braking = 0.0f;       // km/h per second
    float handling = 0.0f;      // sideways speed factor: full steering moves handling x 0.08 m/s
    float acceleration = 0.0f;  // km/h per second in gear 1
    float nitro = 0.0f;         // seconds; 0 means no nitro and no front lift
    int maxSpeedMaxUpgrades = 0;
    int brakingMaxUpgrades = 0;
    int handlingMaxUpgrades = 0;
    int accelerationMaxUpgrades = 0;
    int nitroMaxUpgrades = 0;
    std::string engineSoundID;  // clips "Sounds/Car/" + id + "_off" / "_on"
    int maxEngineGear = 1;
    float xRotationFactor = 20.0f;  // body lean in degrees at full steering
    float riderFoldFactor = 1.0f;   // how far the rider tucks at speed
    glm::vec2 size{0.8f, 2.1f};     // metres: x width, y length
    std::vector<CarColor> availableColors;
    std::vector<CarDecal> availableDecals;
    std::vector<CarTire> availableTires;

    // Sets Index and the index of every paint, decal and tire to its position.
    void Number(int catalogueIndex);

    // [Section] Upgrades, one stat at a time
    // The catalogue's base value and number of steps.
    float BaseValue(UpgradeStat stat) const;
    int MaxUpgrades(UpgradeStat stat) const;
    // The saved level (0 upwards); Increase adds one step (the garage checks the limit and the
    // price first).
    int UpgradeLevel(UpgradeStat stat) const;
    void IncreaseUpgradeLevel(UpgradeStat stat);
    // The stat at a level, and at the saved one.
    float UpgradedAt(UpgradeStat stat, int level) const;
    float Upgraded(UpgradeStat stat) const;
    // Price in coins of the next step.
    int UpgradePrice(UpgradeStat stat) const;

    // [Section] The same by the game's names
    int MaxSpeedUpgradeLevel() const { return UpgradeLevel(UpgradeStat::MaxSpeed); }
    int BrakingUpgradeLevel() const { return UpgradeLevel(UpgradeStat::Braking); }
    int HandlingUpgradeLevel() const { return UpgradeLevel(UpgradeStat::Handling); }
    int AccelerationUpgradeLevel() const { return UpgradeLevel(UpgradeStat::Acceleration); }
    int NitroUpgradeLevel() const { return UpgradeLevel(UpgradeStat::Nitro); }

    void IncreaseMaxSpeedUpgradeLevel() { IncreaseUpgradeLevel(UpgradeStat::MaxSpeed); }
    void IncreaseBrakingUpgradeLevel() { IncreaseUpgradeLevel(UpgradeStat::Braking); }
    void IncreaseHandlingUpgradeLevel() { IncreaseUpgradeLevel(UpgradeStat::Handling); }
    void IncreaseAccelerationUpgradeLevel() { IncreaseUpgradeLevel(UpgradeStat::Acceleration); }
    void IncreaseNitroUpgradeLevel() { IncreaseUpgradeLevel(UpgradeStat::Nitro); }

    float UpgradedMaxSpeed() const { return Upgraded(UpgradeStat::MaxSpeed); }
    float UpgradedBraking() const { return Upgraded(UpgradeStat::Braking); }
    float UpgradedHandling() const { return Upgraded(UpgradeStat::Handling); }
    float UpgradedAcceleration() const { return Upgraded(UpgradeStat::Acceleration); }
    float UpgradedNitro() const { return Upgraded(UpgradeStat::Nitro); }

    int UpgradeMaxSpeedPrice() const { return UpgradePrice(UpgradeStat::MaxSpeed); }
    int UpgradeAccelerationPrice() const { return UpgradePrice(UpgradeStat::Acceleration); }
    int UpgradeHandlingPrice() const { return UpgradePrice(UpgradeStat::Handling); }
    int UpgradeBrakingPrice() const { return UpgradePrice(UpgradeStat::Braking); }
    int UpgradeNitroPrice() const { return UpgradePrice(UpgradeStat::Nitro); }

    bool HasNitro() const { return nitro > 0.0f; }

    // Performance rating now, and with every stat fully upgraded.
    int CurrentPr() const;
    int MaxPr() const;

    // [Section] Ownership and chosen items
    bool IsPurchased() const;
    void SetPurchased(bool isPurchased);

    // The saved choice of each kind; item 0 when nothing was chosen or the saved index no
    // longer exists in this motorbike's list.
    const CarColor& LastSelectedColor() const;
    const CarDecal& LastSelectedDecal() const;
    const CarTire& LastSelectedTire() const;
    void SetLastSelectedColor(const CarColor& color);
    void SetLastSelectedDecal(const CarDecal& decal);
    void SetLastSelectedTire(const CarTire& tire);
};

}  // namespace game
