// Turns its object about its own z axis at a steady rate (spinning props of the scenery).
#pragma once

#include "engine/core/Behaviour.h"

namespace game {

class RotateZ : public engine::Behaviour {
public:
    float speed = 50.0f;  // degrees per second of game time

protected:
    void Update() override;
};

}  // namespace game
