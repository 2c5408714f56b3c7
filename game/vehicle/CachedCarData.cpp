// Builds the run snapshot of a catalogue motorbike.
#include "game/vehicle/CachedCarData.h"

namespace game {

// Every member is copied by value from `car` alone, so the snapshot holds no reference to it and
// the initialiser order carries no dependency. CarController::GetCachedCarData builds it on first
// use and returns the same copy afterwards, even to ResetCar.
CachedCarData::CachedCarData(const CarData& car)
    : availableColors(car.availableColors),
      availableDecals(car.availableDecals),
      availableTires(car.availableTires),
      hasExtraLife(car.hasExtraLife),
      upgradedMaxSpeed(car.UpgradedMaxSpeed()),
      upgradedBraking(car.UpgradedBraking()),
      upgradedHandling(car.UpgradedHandling()),
      upgradedAcceleration(car.UpgradedAcceleration()),
      maxEngineGear(car.maxEngineGear),
      engineSoundID(car.engineSoundID),
      lastSelectedColor(car.LastSelectedColor()),
      lastSelectedDecal(car.LastSelectedDecal()),
      lastSelectedTire(car.LastSelectedTire()) {}

}  // namespace game
