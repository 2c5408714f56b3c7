// The nitro flame of one exhaust outlet.
#include "game/vehicle/ExhaustController.h"

#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"

namespace game {

// Starts and stops one particle system: Awake looks for it in the hierarchy only when none is set,
// and without one the switches do nothing and IsOn answers false.
void ExhaustController::Awake() {
    if (fire == nullptr) {
        fire = gameObject().GetComponentInChildren<engine::ParticleSystem>(true);
    }
}

void ExhaustController::TurnOn() {
    if (fire != nullptr) {
        fire->Play();
    }
}

void ExhaustController::TurnOff() {
    if (fire != nullptr) {
        fire->Stop();
    }
}

bool ExhaustController::IsOn() const {
    return fire != nullptr && fire->isPlaying();
}

}  // namespace game
