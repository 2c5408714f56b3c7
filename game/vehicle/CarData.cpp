// Upgraded stats, performance rating and prices of a catalogue motorbike. The step sizes are
// the game's balance: each step adds 4.96 km/h top speed, 7.5 braking, 7.5 handling,
// 3 km/h/s acceleration or 1 s of nitro.
#include "game/vehicle/CarData.h"

#include <cmath>

#include "game/data/DataController.h"

namespace game {
namespace {

// [Section] Step sizes, written as the designers' per-stat scale times a step fraction.
// The top-speed step is 160 x 0.031 on the road but 160 x 0.03 in the maximum PR, so a fully
// upgraded motorbike reads a little above its maximum; both are kept as the game shows them.
constexpr int SpeedScale = 160;
constexpr float SpeedStep = 0.031f;
constexpr float SpeedStepForMaxPr = 0.03f;
constexpr int BrakingScale = 250;
constexpr int HandlingScale = 250;
constexpr int AccelerationScale = 100;
constexpr float StepFraction = 0.03f;

// Next-step price: floor((P / a + L * P / b) / 100) * 100 coins, i.e. whole hundreds.
int UpgradePrice(int price, int level, float a, float b) {
    float coins = static_cast<float>(price) / a + static_cast<float>(level * price) / b;
    return static_cast<int>(std::floor(coins / 100.0f)) * 100;
}

template <typename Item>
void NumberItems(std::vector<Item>& items) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        items[i].index = static_cast<int>(i);
    }
}

}  // namespace

void CarData::Number(int catalogueIndex) {
    Index = catalogueIndex;
    NumberItems(availableColors);
    NumberItems(availableDecals);
    NumberItems(availableTires);
}

// [Section] Saved upgrade levels

int CarData::MaxSpeedUpgradeLevel() const {
    return DataController::GetMaxSpeedUpgradeLevelForCar(model);
}
int CarData::BrakingUpgradeLevel() const {
    return DataController::GetBrakingUpgradeLevelForCar(model);
}
int CarData::HandlingUpgradeLevel() const {
    return DataController::GetHandlingUpgradeLevelForCar(model);
}
int CarData::AccelerationUpgradeLevel() const {
    return DataController::GetAccelerationUpgradeLevelForCar(model);
}
int CarData::NitroUpgradeLevel() const {
    return DataController::GetNitroUpgradeLevelForCar(model);
}

void CarData::IncreaseMaxSpeedUpgradeLevel() {
    DataController::IncreaseMaxSpeedUpgradeLevel(model);
}
void CarData::IncreaseBrakingUpgradeLevel() {
    DataController::IncreaseBrakingSpeedUpgradeLevel(model);
}
void CarData::IncreaseHandlingUpgradeLevel() {
    DataController::IncreaseStrafeSpeedUpgradeLevel(model);
}
void CarData::IncreaseAccelerationUpgradeLevel() {
    DataController::IncreaseAccelerationUpgradeLevel(model);
}
void CarData::IncreaseNitroUpgradeLevel() {
    DataController::IncreaseNitroUpgradeLevel(model);
}

// [Section] Upgraded stats

float CarData::UpgradedMaxSpeed() const {
    return maxSpeed + static_cast<float>(MaxSpeedUpgradeLevel() * SpeedScale) * SpeedStep;
}
float CarData::UpgradedBraking() const {
    return braking + static_cast<float>(BrakingUpgradeLevel() * BrakingScale) * StepFraction;
}
float CarData::UpgradedHandling() const {
    return handling + static_cast<float>(HandlingUpgradeLevel() * HandlingScale) * StepFraction;
}
float CarData::UpgradedAcceleration() const {
    return acceleration +
           static_cast<float>(AccelerationUpgradeLevel() * AccelerationScale) * StepFraction;
}
float CarData::UpgradedNitro() const {
    return nitro + static_cast<float>(NitroUpgradeLevel());
}

int CarData::CurrentPr() const {
    float sum = UpgradedMaxSpeed() + UpgradedBraking() + UpgradedHandling() +
                UpgradedAcceleration() + UpgradedNitro();
    return static_cast<int>(sum);
}

int CarData::MaxPr() const {
    float sum =
        (nitro + static_cast<float>(nitroMaxUpgrades)) +
        (maxSpeed + static_cast<float>(maxSpeedMaxUpgrades * SpeedScale) * SpeedStepForMaxPr) +
        (acceleration +
         static_cast<float>(accelerationMaxUpgrades * AccelerationScale) * StepFraction) +
        (braking + static_cast<float>(brakingMaxUpgrades * BrakingScale) * StepFraction) +
        (handling + static_cast<float>(handlingMaxUpgrades * HandlingScale) * StepFraction);
    return static_cast<int>(sum);
}

// [Section] Upgrade prices

int CarData::UpgradeMaxSpeedPrice() const {
    return UpgradePrice(price, MaxSpeedUpgradeLevel(), 33.0f, 70.0f);
}
int CarData::UpgradeAccelerationPrice() const {
    return UpgradePrice(price, AccelerationUpgradeLevel(), 35.0f, 75.0f);
}
int CarData::UpgradeHandlingPrice() const {
    return UpgradePrice(price, HandlingUpgradeLevel(), 50.0f, 90.0f);
}
int CarData::UpgradeBrakingPrice() const {
    return UpgradePrice(price, BrakingUpgradeLevel(), 50.0f, 100.0f);
}
int CarData::UpgradeNitroPrice() const {
    return UpgradePrice(price, NitroUpgradeLevel(), 30.0f, 50.0f);
}

// [Section] Ownership and chosen items

bool CarData::IsPurchased() const {
    return price == 0 || DataController::IsCarPurchased(model);
}
void CarData::SetPurchased(bool isPurchased) {
    DataController::SetCarPurchased(model, isPurchased);
}

const CarColor& CarData::LastSelectedColor() const {
    return ItemAt(availableColors, DataController::GetLastSelectedColorForCar(model));
}
const CarDecal& CarData::LastSelectedDecal() const {
    return ItemAt(availableDecals, DataController::GetLastSelectedDecalForCar(model));
}
const CarTire& CarData::LastSelectedTire() const {
    return ItemAt(availableTires, DataController::GetLastSelectedTiresForCar(model));
}
void CarData::SetLastSelectedColor(const CarColor& color) {
    DataController::SetLastSelectedColorForCar(model, color.index);
}
void CarData::SetLastSelectedDecal(const CarDecal& decal) {
    DataController::SetLastSelectedDecalForCar(model, decal.index);
}
void CarData::SetLastSelectedTire(const CarTire& tire) {
    DataController::SetLastSelectedTiresForCar(model, tire.index);
}

}  // namespace game
