// Turns an object slowly about its up axis on the real clock: the motorbike on show in the menu.
#pragma once

#include "engine/core/Behaviour.h"

namespace game {

class Turntable : public engine::Behaviour {
public:
    float degreesPerSecond = 12.0f;
    float angleDegrees = 0.0f;  // the turn now, about y

protected:
    void Update() override;
};

}  // namespace game
