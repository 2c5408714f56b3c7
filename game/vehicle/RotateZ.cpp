// A steady turn about z on the game clock (it stops with the game).
#include "game/vehicle/RotateZ.h"

#include <glm/glm.hpp>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace game {

void RotateZ::Update() {
    transform().Rotate(glm::vec3(0.0f, 0.0f, speed * engine::Time::deltaTime()));
}

}  // namespace game
