// Snow: density and lens flakes.
#include "game/effects/SnowController.h"

#include "engine/render/ParticleSystem.h"
#include "game/controls/CameraController.h"

namespace game {

void SnowController::LateUpdate() {
    FollowMotorbike();
}

// Reached through SetQuality at start-up and on each quality change. Only the snow rate matters
// here: level 2 gives 2000 flakes per second, any unlisted level 500.
void SnowController::ApplyDensity(const WeatherDensity& density) {
    if (_myParticleSystem != nullptr) {
        _myParticleSystem->emissionRate = density.snow;
    }
}

void SnowController::ShowLensOverlay(bool show) {
    if (CameraController* camera = Camera()) {
        camera->ShowSnowDrops(show);
    }
}

}  // namespace game
