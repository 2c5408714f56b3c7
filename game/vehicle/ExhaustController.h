// One exhaust outlet's flame, burning while nitro does; the motorbike switches all of its
// outlets together.
#pragma once

#include "engine/core/Behaviour.h"

namespace engine {
class ParticleSystem;
}

namespace game {

class ExhaustController : public engine::Behaviour {
public:
    // The flame; the particle effect on this object when the template leaves it empty.
    engine::ParticleSystem* fire = nullptr;

    void TurnOn();
    void TurnOff();
    [[nodiscard]] bool IsOn() const;

protected:
    void Awake() override;
};

}  // namespace game
