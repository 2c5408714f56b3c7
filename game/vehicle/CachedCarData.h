// A snapshot of a motorbike's upgraded stats and chosen items, taken once when the motorbike is
// first used in a run: upgrades bought later apply to the next run's motorbike.
#pragma once

#include <string>
#include <vector>

#include "game/vehicle/CarData.h"
#include "game/vehicle/GarageItem.h"

namespace game {

struct CachedCarData {
    // Reads the saved upgrade levels and chosen items of car's model at this moment.
    explicit CachedCarData(const CarData& car);

    std::vector<CarColor> availableColors;
    std::vector<CarDecal> availableDecals;
    std::vector<CarTire> availableTires;
    bool hasExtraLife = false;
    float upgradedMaxSpeed = 0.0f;      // km/h
    float upgradedBraking = 0.0f;       // km/h per second
    float upgradedHandling = 0.0f;      // sideways speed factor
    float upgradedAcceleration = 0.0f;  // km/h per second
    int maxEngineGear = 1;
    std::string engineSoundID;
    CarColor lastSelectedColor;
    CarDecal lastSelectedDecal;
    CarTire lastSelectedTire;
};

}  // namespace game
