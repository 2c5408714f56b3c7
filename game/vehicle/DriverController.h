// The arms of a driver seen from the driver's seat: put on the steering wheel's locators at start.
#pragma once

#include "engine/core/Behaviour.h"

namespace engine {
class Transform;
}

namespace game {

class DriverController : public engine::Behaviour {
public:
    engine::Transform* leftArmTransform = nullptr;
    engine::Transform* rightArmTransform = nullptr;

protected:
    void Start() override;
};

}  // namespace game
