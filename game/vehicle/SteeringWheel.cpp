// Puts the wheel at its place across the camera's view.
#include "game/vehicle/SteeringWheel.h"

#include <cmath>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/services/PlatformFacts.h"

namespace game {

void SteeringWheel::Start() {
    const engine::PlatformFacts& facts = engine::PlatformFacts::Current();
    const float aspect = facts.ScreenHeightPx > 0 ? static_cast<float>(facts.ScreenWidthPx) /
                                                        static_cast<float>(facts.ScreenHeightPx)
                                                  : 16.0f / 9.0f;
    Place(aspect);
}

void SteeringWheel::Place(float aspect) {
    const engine::Camera* camera = GetComponent<engine::Camera>();
    if (wheelTransform == nullptr || camera == nullptr) {
        return;
    }
    const engine::Transform& view = camera->transform();
    glm::vec3 local = view.InverseTransformPoint(wheelTransform->Position());
    // Half the view's width at the wheel's depth, from the vertical field of view.
    const float halfHeight = local.z * std::tan(glm::radians(camera->fieldOfView * 0.5f));
    local.x = (ViewportX * 2.0f - 1.0f) * halfHeight * aspect;
    wheelTransform->SetPosition(view.TransformPoint(local));
}

}  // namespace game
