// A light source at its object's transform: the sun and sky by time of day,
// headlights, street lamps. Data only; the backend picks the lights to use.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

enum class LightType { Directional, Point, Spot };

class Light : public Component {
public:
    LightType type = LightType::Point;
    glm::vec3 color{1.0f};
    float intensity = 1.0f;
    float range = 10.0f;      // metres, point and spot lights
    float spotAngle = 45.0f;  // degrees, spot lights

    [[nodiscard]] bool enabled() const { return _enabled; }
    void SetEnabled(bool enabled) { _enabled = enabled; }

private:
    bool _enabled = true;
};

}  // namespace engine
