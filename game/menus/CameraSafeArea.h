// Draws a camera's picture inside the screen's safe area only: sets its pixel rectangle to the
// safe area once, at start.
#pragma once

#include "engine/core/Behaviour.h"

namespace engine {
class Camera;
}

namespace game {

class CameraSafeArea : public engine::Behaviour {
public:
    engine::Camera* cam = nullptr;  // default: the camera on the same object

protected:
    void Awake() override;
    void Start() override;
};

}  // namespace game
