// Stands in for the main menu until the menus exist: leaving a ride (home, garage, next) comes
// back here, and this starts a new free ride on the current map and time of day.
#pragma once

#include "engine/core/Behaviour.h"

namespace game {

class FreeRideLauncher : public engine::Behaviour {
protected:
    void Start() override;
};

}  // namespace game
