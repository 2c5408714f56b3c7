// Upgraded stats, performance rating and prices of a catalogue motorbike, from the saved levels
// and the upgrade stat table (game/vehicle/UpgradeStat.cpp holds the game's balance).
#include "game/vehicle/CarData.h"

#include <cmath>

#include "game/data/DataController.h"

namespace game {
namespace {

// Next-step price in whole hundreds of coins (see UpgradeStatRow).
int UpgradePriceOf(int price, int level, float divisor, float perLevelDivisor) {
    float coins =
        static_cast<float>(price) / divisor + static_cast<float>(level * price) / perLevelDivisor;
    return static_cast<int>(std::floor(coins / 100.0f)) * 100;
}

// The maximum rating's sum, in the order the game has always added it in (the current one adds
// in the table's order): float sums round by order, and the truncated rating must land where it
// always has.
constexpr UpgradeStat MaxPrOrder[] = {UpgradeStat::Nitro, UpgradeStat::MaxSpeed,
                                      UpgradeStat::Acceleration, UpgradeStat::Braking,
                                      UpgradeStat::Handling};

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

// [Section] Upgrades

float CarData::BaseValue(UpgradeStat stat) const {
    return this->*RowOf(stat).base;
}
int CarData::MaxUpgrades(UpgradeStat stat) const {
    return this->*RowOf(stat).maxUpgrades;
}

int CarData::UpgradeLevel(UpgradeStat stat) const {
    return DataController::GetUpgradeLevelForCar(stat, model);
}
void CarData::IncreaseUpgradeLevel(UpgradeStat stat) {
    DataController::IncreaseUpgradeLevel(stat, model);
}

float CarData::UpgradedAt(UpgradeStat stat, int level) const {
    const UpgradeStatRow& row = RowOf(stat);
    return this->*row.base + static_cast<float>(level * row.scale) * row.stepFraction;
}
float CarData::Upgraded(UpgradeStat stat) const {
    return UpgradedAt(stat, UpgradeLevel(stat));
}

int CarData::UpgradePrice(UpgradeStat stat) const {
    const UpgradeStatRow& row = RowOf(stat);
    return UpgradePriceOf(price, UpgradeLevel(stat), row.priceDivisor, row.perLevelPriceDivisor);
}

int CarData::CurrentPr() const {
    float sum = 0.0f;
    for (UpgradeStat stat : AllValues<UpgradeStat>()) {
        sum += Upgraded(stat);
    }
    return static_cast<int>(sum);
}

int CarData::MaxPr() const {
    float sum = 0.0f;
    for (UpgradeStat stat : MaxPrOrder) {
        const UpgradeStatRow& row = RowOf(stat);
        sum += this->*row.base +
               static_cast<float>(this->*row.maxUpgrades * row.scale) * row.maxPrStepFraction;
    }
    return static_cast<int>(sum);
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
